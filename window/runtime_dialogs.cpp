#include "window/runtime_dialogs.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <cstdio>

#include "language/publication_texts.h"

namespace tavrin {

void RuntimeDialogs::message(const QString& title, const QString& text)
{
    DialogRequest r;
    r.kind = DialogKind::ErrorMessage;
    r.title = title;
    r.text = text;
    r.buttons = {publicationText(m_texts, u"L_OK")};
    r.defaultButton = 1;
    show(r);
}

int RuntimeDialogs::ask(const QString& title, const QString& text, const QStringList& buttons, const QString& image)
{
    DialogRequest r;
    r.kind = DialogKind::Publication;
    r.title = title;
    r.text = text;
    r.buttons = buttons.mid(0, 50);
    r.defaultButton = r.buttons.isEmpty() ? 0 : 1;
    r.image = image;
    const DialogResult result = show(r);
    return result.cancelled ? -1 : result.button - 1;
}

std::optional<QString> RuntimeDialogs::password(const QString& title, const QString& prompt)
{
    DialogRequest r;
    r.kind = DialogKind::Password;
    r.title = title;
    r.text = prompt;
    r.prompt = publicationText(m_texts, u"L_PWORDPROMPT");
    r.buttons = {publicationText(m_texts, u"L_OK"), publicationText(m_texts, u"L_CANCEL")};
    r.defaultButton = 1;
    const DialogResult result = show(r);
    if (result.cancelled) return std::nullopt;
    return result.text;
}

namespace {
// Message texts break lines at "|" and CR.
QString displayText(QString text)
{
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

DialogResult MessageBoxDialogs::show(const DialogRequest& request)
{
    if (nobodyCanAnswer()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.title), qPrintable(displayText(request.text)));
        return DialogResult::cancel();
    }
    switch (request.kind) {
    case DialogKind::InputBox: {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, request.title, displayText(request.text), QLineEdit::Normal,
                                                   request.initialText, &ok);
        return ok ? DialogResult::entered(text) : DialogResult::cancel();
    }
    case DialogKind::Password: {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, request.title, displayText(request.text), QLineEdit::Password,
                                                   QString(), &ok);
        return ok ? DialogResult::entered(text) : DialogResult::cancel();
    }
    case DialogKind::FileOpenBox: {
        const QString filter = request.nameFilters.join(QStringLiteral(";;"));
        QStringList files;
        if (request.multiple)
            files = QFileDialog::getOpenFileNames(nullptr, request.title, request.folder, filter);
        else if (QString f = QFileDialog::getOpenFileName(nullptr, request.title, request.folder, filter); !f.isEmpty())
            files.append(f);
        return DialogResult::chosen(files);
    }
    case DialogKind::FileSaveBox: {
        const QString f = QFileDialog::getSaveFileName(nullptr, request.title, request.folder + u'/' + request.initialText,
                                                       request.nameFilters.join(QStringLiteral(";;")));
        return f.isEmpty() ? DialogResult::cancel() : DialogResult::entered(f);
    }
    case DialogKind::FolderBox: {
        const QString f = QFileDialog::getExistingDirectory(nullptr, request.title, request.folder);
        return f.isEmpty() ? DialogResult::cancel() : DialogResult::entered(f);
    }
    default:
        break;
    }
    QMessageBox box(QMessageBox::NoIcon, request.title, displayText(request.text));
    QList<QAbstractButton*> added;
    for (const QString& b : request.buttons) added.append(box.addButton(b, QMessageBox::ActionRole));
    box.exec();
    const int index = int(added.indexOf(box.clickedButton()));
    return index < 0 ? DialogResult::cancel() : DialogResult::pressed(index + 1);
}

}  // namespace tavrin
