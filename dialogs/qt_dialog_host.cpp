/*
 * Shows each kind of dialog request with Qt widgets, turns the outcome into a DialogResult, and
 * opens help files with the desktop. show() holds a ModalDialogScope for the whole call and
 * dispatches on request.kind to the input, password, file, find or query form, each owned by the
 * active window. An accept or a pressed button becomes a result; anything else, a thrown
 * std::exception included, becomes cancel. The find form's position is kept in findPosition_
 * between calls. DesktopHelpViewer rejects Windows help formats and hands other files to the
 * desktop's default viewer as a URL.
 */
#include "dialogs/qt_dialog_host.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>

#include <exception>

#include "dialogs/find_form.h"
#include "dialogs/input_forms.h"
#include "dialogs/publication_dialog.h"

namespace tavrin {

QWidget* dialogOwner()
{
    // This is null when no window of the application is active, and the dialog then has no parent.
    return QApplication::activeWindow();
}

ModalDialogScope::ModalDialogScope()
{
    // Every minimised top-level QMainWindow is restored before the dialog opens.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isWindow() && w->isMinimized() && w->inherits("QMainWindow"))
            w->showNormal();
    // A blank override cursor would hide the pointer over the dialog, so an arrow is pushed on top
    // of it.
    if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BlankCursor) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        // The push is recorded so the destructor pops only the cursor it added and leaves earlier
        // override cursors in place.
        cursorPushed_ = true;
    }
}

ModalDialogScope::~ModalDialogScope()
{
    if (cursorPushed_)
        QApplication::restoreOverrideCursor();
}

namespace {

DialogResult showFileDialog(const DialogRequest& request, const DialogLook& look)
{
    QFileDialog dialog(dialogOwner(), request.title, request.folder);
    dialog.setFont(dialogFont(look));
    // Files may be chosen or written; the dialog is not read-only.
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    switch (request.kind) {
    case DialogKind::FileOpenBox:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        break;
    case DialogKind::FileSaveBox:
        // Qt asks before overwriting an existing file by default.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.initialText.isEmpty())
            dialog.selectFile(request.initialText);
        break;
    // FolderBox is the only other kind show() sends here, and only folders can be picked.
    default:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return DialogResult::cancel();
    QStringList files;
    for (const QString& f : dialog.selectedFiles())
        files.append(QDir::toNativeSeparators(f));
    if (files.isEmpty())
        return DialogResult::cancel();
    // Open boxes return every chosen file, while save and folder boxes return the first path as
    // entered text.
    if (request.kind == DialogKind::FileOpenBox)
        return DialogResult::chosen(files);
    return DialogResult::entered(files.first());
}

}  // namespace

DialogResult QtDialogHost::showFindForm(const DialogRequest& request)
{
    TFindForm form(request.title, request.text, request.initialText, request.buttons, request.searching, look_,
                   dialogOwner());
    // The screen is the one holding the centre of keepClear, else the primary screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!request.keepClear.isEmpty())
        if (QScreen* at = QGuiApplication::screenAt(request.keepClear.center()))
            screen = at;
    const QRect desktop = screen ? screen->availableGeometry() : QRect();
    // The first time, the form is centred on the desktop; later it reappears where it last closed.
    QPoint position = findPosition_.value_or(desktop.center() - QPoint(form.width() / 2, form.height() / 2));
    // Only the vertical position is adjusted, through findFormTopClearOf with the keepClear
    // rectangle and the desktop.
    position.setY(findFormTopClearOf(QRect(position, form.size()), request.keepClear, desktop));
    form.move(position);
    form.exec();
    // The position is stored whether or not a button was pressed.
    findPosition_ = form.pos();
    // A positive pressed() is the button number and is returned with the typed text; 0 or less is
    // cancel.
    return form.pressed() > 0 ? DialogResult{false, form.pressed(), form.text(), {}} : DialogResult::cancel();
}

DialogResult QtDialogHost::show(const DialogRequest& request)
{
    // The scope lives until show returns, so the cursor is restored only after the dialog has
    // closed.
    ModalDialogScope scope;
    // A failure while building or showing a dialog counts as cancelled.
    try {
        switch (request.kind) {
        case DialogKind::InputBox: {
            // value() gives an empty caption when fewer than two buttons were given.
            TInputBoxForm form(request.title, request.text, request.initialText, request.buttons.value(0),
                               request.buttons.value(1), look_, dialogOwner());
            return form.exec() == QDialog::Accepted ? DialogResult::entered(form.text()) : DialogResult::cancel();
        }
        case DialogKind::Password: {
            TPasswordEntryForm form(request.title, request.text, request.prompt, request.buttons.value(0),
                                    request.buttons.value(1), look_, dialogOwner());
            return form.exec() == QDialog::Accepted ? DialogResult::entered(form.text()) : DialogResult::cancel();
        }
        case DialogKind::FileOpenBox:
        case DialogKind::FileSaveBox:
        case DialogKind::FolderBox: return showFileDialog(request, look_);
        case DialogKind::Find: return showFindForm(request);
        default: {
            TQueryForm form(request.title, request.text, request.buttons, request.image, look_, dialogOwner());
            form.exec();
            // A choice of 0, from Escape or closing the window, is cancel.
            return form.choice() > 0 ? DialogResult::pressed(form.choice()) : DialogResult::cancel();
        }
        }
    } catch (const std::exception&) {
        return DialogResult::cancel();
    }
}

bool DesktopHelpViewer::showHelp(const QString& file, const QString& topic, QString& error)
{
    // The suffix is lowercased so that .CHM or .Hlp match too.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("hlp") || suffix == QLatin1String("chm")) {
        error =
            QStringLiteral("\"%1\"||This help file is in a Windows help format that cannot be shown on this system.")
                .arg(file);
        return false;
    }
    QUrl url = QUrl::fromLocalFile(file);
    // An HTML help page jumps to the topic as an anchor; other viewers open
    // the whole file.
    if (!topic.isEmpty() && (suffix == QLatin1String("htm") || suffix == QLatin1String("html")))
        url.setFragment(topic);
    // openUrl returns false when the desktop cannot open the URL, and error then holds the
    // message.
    if (!QDesktopServices::openUrl(url)) {
        error = QStringLiteral("\"%1\"||No program is available to show this help file.").arg(file);
        return false;
    }
    return true;
}

}  // namespace tavrin
