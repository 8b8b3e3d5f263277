#pragma once
// TFindForm: the find dialog's window. A prompt, a text field of at most 45
// characters and the buttons Find First (the default), Find Next and Close
// (Escape), laid out from the captions and the dialog font. Each press of
// Find First or Find Next ends one showing with that button; the search
// runs and the dialog is shown again.
#include <QtWidgets/QDialog>

#include "dialogs/dialog_look.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrin {

// The top of the find dialog (its frame `dialog` on the screen) moved out of
// the way of a hit (`hit`, on the screen): unchanged when they do not meet;
// else just below the hit, or, when the dialog would then pass the bottom of
// the desktop (`desktop`), just above it, but not above the desktop's top.
int findFormTopClearOf(const QRect& dialog, const QRect& hit, const QRect& desktop);

class TFindForm : public QDialog {
public:
    // `captions`: Find First, Find Next, Close. `searching`: a search is
    // under way, so Find Next may go on.
    TFindForm(const QString& title, const QString& prompt, const QString& text, const QStringList& captions,
              bool searching, const DialogLook& look, QWidget* owner = nullptr);
    QString text() const;
    // 1 Find First, 2 Find Next, 0 closed.
    int pressed() const { return pressed_; }
    QLineEdit* edit() const { return edit_; }
    QPushButton* button(int number) const;

private:
    void textEdited();

    QLabel* prompt_;
    QLineEdit* edit_;
    QPushButton* buttons_[3];
    bool searching_;
    int pressed_ = 0;
};

}  // namespace tavrin
