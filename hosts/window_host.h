#pragma once
// Other programs' windows for SetWindowPos ... DisableApp: found by the
// process that owns them, moved, raised, lowered, enabled. The actions
// resolve the program; the host talks to the display server. QtCore only.
#include <QtCore/QRect>
#include <QtCore/QString>

#include <optional>

#include "hosts/host_ref.h"

namespace tavrin {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // False where the display server offers no such control (Wayland,
    // offscreen): the actions then report that and the script goes on.
    virtual bool supported() const = 0;
    // The main window of process `pid` (a top-level window with the
    // process's id), or nothing.
    virtual std::optional<quint64> mainWindow(qint64 pid) = 0;
    // The window's frame on the screen.
    virtual std::optional<QRect> geometry(quint64 window) = 0;
    virtual bool setGeometry(quint64 window, const QRect& frame) = 0;
    // The work area of the screen the window is on (for centring).
    virtual QRect workArea(quint64 window) = 0;
    virtual bool raise(quint64 window) = 0;
    virtual bool lower(quint64 window) = 0;
    // False where the window's input cannot be switched.
    virtual bool setInputEnabled(quint64 window, bool enabled) = 0;
};

// No display server to talk to.
class NullWindowHost final : public WindowHost {
public:
    bool supported() const override { return false; }
    std::optional<quint64> mainWindow(qint64) override { return std::nullopt; }
    std::optional<QRect> geometry(quint64) override { return std::nullopt; }
    bool setGeometry(quint64, const QRect&) override { return false; }
    QRect workArea(quint64) override { return {}; }
    bool raise(quint64) override { return false; }
    bool lower(quint64) override { return false; }
    bool setInputEnabled(quint64, bool) override { return false; }
};
template <>
WindowHost& nullHost<WindowHost>();

}  // namespace tavrin
