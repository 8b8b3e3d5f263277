#pragma once
// The runtime's own dialogs as the window and the start-up use them: a
// message with one button, a question with buttons, a password entry and the
// exception box. MessageBoxDialogs shows them with Qt's standard dialogs
// until the publication dialog replaces it; tests use a fake.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tavrin {

class RuntimeDialogs {
public:
    virtual ~RuntimeDialogs() = default;
    // "|" and CR separate lines in `text`.
    virtual void message(const QString& title, const QString& text) = 0;
    // The index of the chosen button; -1 for Esc or a closed dialog.
    virtual int ask(const QString& title, const QString& text, const QStringList& buttons, const QString& image) = 0;
    // The text entered, or nothing when cancelled.
    virtual std::optional<QString> password(const QString& title, const QString& prompt) = 0;
};

class MessageBoxDialogs : public RuntimeDialogs {
public:
    void message(const QString& title, const QString& text) override;
    int ask(const QString& title, const QString& text, const QStringList& buttons, const QString& image) override;
    std::optional<QString> password(const QString& title, const QString& prompt) override;
};

}  // namespace tavrin
