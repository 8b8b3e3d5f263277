#pragma once
// The window layer's side of the system variables: the values only the window
// knows, and the writes it acts on.
#include <QtCore/QString>

#include <optional>

#include "hosts/host_ref.h"

namespace tavrin {

enum class SystemVariable : quint8;  // variables/system_variables.h

class SystemVariableHost {
public:
    virtual ~SystemVariableHost() = default;
    // Values only the window layer knows: page title, window and page-area
    // geometry, window state and order, screen, clipboard, captions, focused
    // object, window handle. nullopt: not available, the table's fallback is
    // used ("Error", "0" or empty).
    virtual std::optional<QString> readSystemVariable(SystemVariable variable) = 0;
    // A write the window layer acts on: Clipboard, the window geometry and
    // state entries, PubWidth, PubHeight, PubTitle, ClientWidth, ClientHeight,
    // WindowOrder, AppTitle. Also told after the engine has stored
    // PageNumberOffset (so the current page redisplays its page numbers) and
    // MailServer.
    virtual void writeSystemVariable(SystemVariable variable, const QString& value) = 0;
    // Index of the page the page list shows or is entering in the page list;
    // nullopt when the list holds no page.
    virtual std::optional<int> currentPageIndex() = 0;
};

// No window: nothing known (the table's fallbacks), writes change nothing,
// no page.
class NullSystemVariableHost final : public SystemVariableHost {
public:
    std::optional<QString> readSystemVariable(SystemVariable) override { return std::nullopt; }
    void writeSystemVariable(SystemVariable, const QString&) override {}
    std::optional<int> currentPageIndex() override { return std::nullopt; }
};
template <>
SystemVariableHost& nullHost<SystemVariableHost>();

}  // namespace tavrin
