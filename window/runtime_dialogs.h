#pragma once
// The runtime's dialogs as the window and the start-up use them. Every
// dialog goes through DialogHost::show (hosts/dialog_host.h), the one door
// a headless driver answers; message, ask and password are conveniences on
// top of it for the window's own callers. A dialog host overrides show();
// the older fakes of the window tests override the three conveniences
// instead and leave show() answering "cancelled".
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include "hosts/dialog_host.h"

namespace tavrin {

class QtDialogHost;

class RuntimeDialogs : public DialogHost {
public:
    DialogResult show(const DialogRequest& request) override { return DialogResult::cancel(); }

    // The publication's L_... texts for the captions the conveniences add.
    void setPublicationTexts(const QMap<QString, QString>& texts) { texts_ = texts; }
    const QMap<QString, QString>& publicationTexts() const { return texts_; }

    // A runtime message: the publication dialog with one L_OK button. "|"
    // and CR separate lines in `text`.
    virtual void message(const QString& title, const QString& text);
    // The publication dialog with `buttons`: the 0-based index of the chosen
    // button; -1 for Esc or a closed dialog.
    virtual int ask(const QString& title, const QString& text, const QStringList& buttons, const QString& image);
    // The password form: the text entered, or nothing when cancelled.
    virtual std::optional<QString> password(const QString& title, const QString& prompt);

private:
    QMap<QString, QString> texts_;
};

// The runtime's dialogs shown with Qt (dialogs/qt_dialog_host.h). Without a
// screen (offscreen or minimal platform) nobody can answer: the text goes to
// standard error and the dialog counts as cancelled.
class MessageBoxDialogs : public RuntimeDialogs {
public:
    MessageBoxDialogs();
    ~MessageBoxDialogs() override;
    DialogResult show(const DialogRequest& request) override;
    QtDialogHost& qt() { return *qt_; }

private:
    std::unique_ptr<QtDialogHost> qt_;
};

}  // namespace tavrin
