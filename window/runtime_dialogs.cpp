/*
 * Builds the dialog requests behind the message, question and password conveniences, with captions
 * taken from the publication's L_ texts, and passes each one to the virtual show().
 * MessageBoxDialogs overrides show() to hand each request to a QtDialogHost. On the offscreen and
 * minimal platforms it instead prints the title and text to standard error and reports a cancel.
 */
#include "window/runtime_dialogs.h"

#include <QtGui/QGuiApplication>

#include <cstdio>

#include "dialogs/qt_dialog_host.h"
#include "language/publication_texts.h"

namespace tavrin {

void RuntimeDialogs::message(const QString& title, const QString& text)
{
    DialogRequest r;
    r.kind = DialogKind::ErrorMessage;
    r.title = title;
    r.text = text;
    r.buttons = {publicationText(texts_, u"L_OK")};
    // Default buttons count from 1, so 1 is the single OK button.
    r.defaultButton = 1;
    show(r);
}

int RuntimeDialogs::ask(const QString& title, const QString& text, const QStringList& buttons, const QString& image)
{
    DialogRequest r;
    r.kind = DialogKind::Publication;
    r.title = title;
    r.text = text;
    // At most the first 50 buttons are passed on; with no buttons at all the default is 0, meaning
    // none.
    r.buttons = buttons.mid(0, 50);
    r.defaultButton = r.buttons.isEmpty() ? 0 : 1;
    r.image = image;
    const DialogResult result = show(r);
    // The dialog's button number counts from 1, and subtracting one gives the 0-based index. So
    // the first button answers 0 and a cancel answers -1.
    return result.cancelled ? -1 : result.button - 1;
}

std::optional<QString> RuntimeDialogs::password(const QString& title, const QString& prompt)
{
    DialogRequest r;
    r.kind = DialogKind::Password;
    r.title = title;
    r.text = prompt;
    r.prompt = publicationText(texts_, u"L_PWORDPROMPT");
    r.buttons = {publicationText(texts_, u"L_OK"), publicationText(texts_, u"L_CANCEL")};
    r.defaultButton = 1;
    const DialogResult result = show(r);
    if (result.cancelled)
        return std::nullopt;
    return result.text;
}

namespace {
// Message texts break lines at "|" and CR.
QString displayText(QString text)
{
    // CRLF is folded first so that a Windows line ending becomes one break rather than two, which
    // the CR replacement alone would make of it.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return text;
}
// Without a screen nobody can answer a modal box, and waiting for a click
// would hang the program: the message goes to standard error instead and a
// question counts as closed.
bool nobodyCanAnswer()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}
}  // namespace

MessageBoxDialogs::MessageBoxDialogs() : qt_(std::make_unique<QtDialogHost>())
{}
MessageBoxDialogs::~MessageBoxDialogs() = default;

DialogResult MessageBoxDialogs::show(const DialogRequest& request)
{
    if (nobodyCanAnswer()) {
        // Only this fallback applies displayText; the Qt host receives the request's text with its
        // "|" and CR unchanged.
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(displayText(request.text)));
        return DialogResult::cancel();
    }
    return qt_->show(request);
}

}  // namespace tavrin
