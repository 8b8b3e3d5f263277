#pragma once
// The text-entry dialogs: the input box (TInputBoxForm) and the password
// form (TPasswordEntryForm). Both size themselves from their texts and the
// dialog font; Enter means OK, Escape means Cancel.
#include <QtWidgets/QDialog>

#include "dialogs/dialog_look.h"

class QLineEdit;
class QPushButton;

namespace tavrin {

class TInputBoxForm : public QDialog {
public:
    TInputBoxForm(const QString& title, const QString& prompt, const QString& initialText, const QString& okCaption,
                  const QString& cancelCaption, const DialogLook& look, QWidget* owner = nullptr);
    QString text() const;
    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString prompt_;
    QRect promptRect_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

class TPasswordEntryForm : public QDialog {
public:
    TPasswordEntryForm(const QString& title, const QString& message, const QString& prompt, const QString& okCaption,
                       const QString& cancelCaption, const DialogLook& look, QWidget* owner = nullptr);
    QString text() const;
    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }

    static QPixmap lockPicture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString message_, prompt_;
    QRect pictureRect_, messageRect_, promptRect_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace tavrin
