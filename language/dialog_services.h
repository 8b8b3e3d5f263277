#pragma once
// What the dialog actions, the password check and the runtime's messages
// need besides the dialog door itself: the publication's dialog settings
// (title, images, help file, the L_... texts) and the desktop's help viewer.
// The main window fills one in after loading; a headless driver swaps only
// the DialogHost. QtCore only.
#include <QtCore/QMap>
#include <QtCore/QString>

#include "hosts/dialog_host.h"
#include "hosts/help_viewer.h"
#include "language/publication_texts.h"

namespace tavrin {

struct DialogServices {
    HostRef<DialogHost> host;  // the null host: every dialog counts as cancelled
    HostRef<HelpViewer> help;  // the null viewer: help cannot be shown
    QString appTitle;            // the application's title (exception reports)
    QString alertBoxImage, msgBoxImage, exitBoxImage;
    QString helpFile;              // HELPFILE= as written
    QMap<QString, QString> texts;  // the publication's L_... texts

    QString text(QStringView key) const { return publicationText(texts, key); }

    DialogResult show(const DialogRequest& request) const
    {
        return host->show(request);
    }

    // The publication dialog: 1-based button number, 0 for Escape.
    int publicationDialog(DialogKind kind, const QString& title, const QString& message, const QStringList& buttons,
                          const QString& image) const
    {
        DialogRequest r;
        r.kind = kind;
        r.title = title;
        r.text = message;
        r.buttons = buttons.mid(0, 50);
        r.defaultButton = r.buttons.isEmpty() ? 0 : 1;
        r.image = image;
        return show(r).button;
    }

    // A runtime error or notice: title L_ERRORTITLE, one L_OK button, the
    // alert-box image.
    void errorMessage(const QString& message) const
    {
        publicationDialog(DialogKind::ErrorMessage, text(u"L_ERRORTITLE"), message, {text(u"L_OK")}, alertBoxImage);
    }

    // The exception report: the application's title, one L_OK button, the
    // alert-box image. Writes nothing into [LastError].
    void exceptionReport(const QString& message) const
    {
        publicationDialog(DialogKind::ExceptionReport, appTitle, message, {text(u"L_OK")}, alertBoxImage);
    }
};

template <>
DialogServices& nullHost<DialogServices>();

enum class PasswordCheck { Correct, Wrong, Cancelled };

// The password form with one attempt: the entry compares with `password`
// ignoring letter case; a wrong entry is told in the publication dialog
// (L_PWORDERROR titled L_PWORDTITLE) before the form's result is given.
inline PasswordCheck checkPassword(const DialogServices& dialogs, const QString& password)
{
    DialogRequest r;
    r.kind = DialogKind::Password;
    r.title = dialogs.text(u"L_PWORDTITLE");
    r.text = dialogs.text(u"L_PWORDMSG");
    r.prompt = dialogs.text(u"L_PWORDPROMPT");
    r.buttons = {dialogs.text(u"L_OK"), dialogs.text(u"L_CANCEL")};
    r.defaultButton = 1;
    const DialogResult answer = dialogs.show(r);
    if (answer.cancelled)
        return PasswordCheck::Cancelled;
    if (answer.text.compare(password, Qt::CaseInsensitive) == 0)
        return PasswordCheck::Correct;
    dialogs.publicationDialog(DialogKind::ErrorMessage, dialogs.text(u"L_PWORDTITLE"), dialogs.text(u"L_PWORDERROR"),
                              {dialogs.text(u"L_OK")}, dialogs.alertBoxImage);
    return PasswordCheck::Wrong;
}

}  // namespace tavrin
