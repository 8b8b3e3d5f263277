#pragma once
// The publication dialog (TQueryForm): title, a message with "|" line
// breaks, an image or the built-in alert or question icon, and a row of
// equal buttons. Its layout follows the texts and the dialog font; clicking
// button i closes it with i, Escape with 0.
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QDialog>

#include "dialogs/dialog_look.h"

class QPushButton;

namespace tavrin {

class TQueryForm : public QDialog {
public:
    TQueryForm(const QString& title, const QString& message, const QStringList& buttons, const QString& image,
               const DialogLook& look, QWidget* owner = nullptr);

    // The result after exec(): the 1-based button, 0 for Escape.
    int choice() const { return choice_; }
    QList<QPushButton*> buttons() const { return buttons_; }
    QRect imageRect() const { return imageRect_; }
    QRect messageRect() const { return messageRect_; }

    // The built-in icons: the alert icon (fewer than two buttons) and the
    // question icon, 32 by 32.
    static QPixmap builtinIcon(bool question);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layOut(const QStringList& captions);

    QString text_;
    QPixmap picture_;
    QRect imageRect_, messageRect_;
    bool wrap_ = false;
    QList<QPushButton*> buttons_;
    int choice_ = 0;
};

}  // namespace tavrin
