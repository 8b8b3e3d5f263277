#include "window/runtime_dialogs.h"

#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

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
}  // namespace

void MessageBoxDialogs::message(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text), QMessageBox::Ok);
    box.exec();
}

int MessageBoxDialogs::ask(const QString& title, const QString& text, const QStringList& buttons, const QString&)
{
    QMessageBox box(QMessageBox::Question, title, displayText(text));
    QList<QAbstractButton*> added;
    for (const QString& b : buttons) added.append(box.addButton(b, QMessageBox::ActionRole));
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}

std::optional<QString> MessageBoxDialogs::password(const QString& title, const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, displayText(prompt), QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace tavrin
