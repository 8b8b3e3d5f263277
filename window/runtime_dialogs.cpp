#include "window/runtime_dialogs.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <cstdio>

namespace tavrin {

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

void MessageBoxDialogs::message(const QString& title, const QString& text)
{
    if (nobodyCanAnswer()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(displayText(text)));
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text), QMessageBox::Ok);
    box.exec();
}

int MessageBoxDialogs::ask(const QString& title, const QString& text, const QStringList& buttons, const QString&)
{
    if (nobodyCanAnswer()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(displayText(text)));
        return -1;
    }
    QMessageBox box(QMessageBox::Question, title, displayText(text));
    QList<QAbstractButton*> added;
    for (const QString& b : buttons) added.append(box.addButton(b, QMessageBox::ActionRole));
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}

std::optional<QString> MessageBoxDialogs::password(const QString& title, const QString& prompt)
{
    if (nobodyCanAnswer()) return std::nullopt;
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, displayText(prompt), QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace tavrin
