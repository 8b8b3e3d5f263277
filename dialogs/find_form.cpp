/*
 * Builds the find dialog by placing each widget by hand from the font metrics, then wires its
 * three buttons. Find First stores 1 in pressed_ and accepts, Find Next stores 2 and accepts, and
 * Close rejects, leaving pressed_ at 0. textEdited keeps Find First enabled only while the field
 * holds text, and Find Next only when there is also a search under way. findFormTopClearOf is a
 * separate pure helper that chooses a dialog top clear of a hit rectangle.
 */
#include "dialogs/find_form.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace tavrin {

namespace {
constexpr int kMaxSearchText = 45;
constexpr int kEditWidth = 200;
}  // namespace

TFindForm::TFindForm(const QString& title, const QString& prompt, const QString& text, const QStringList& captions,
                     bool searching, const DialogLook& look, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint), searching_(searching)
{
    setWindowTitle(title);
    setFont(dialogFont(look));
    const QFontMetrics fm(font());
    prompt_ = new QLabel(prompt, this);
    edit_ = new QLineEdit(text, this);
    edit_->setMaxLength(kMaxSearchText);
    for (int i = 0; i < 3; ++i)
        buttons_[i] = new QPushButton(captions.value(i), this);

    // The row of prompt and field centred above the three buttons, which
    // share the width of the widest caption.
    const int promptWidth = fm.horizontalAdvance(prompt_->text()) + 2;
    const int editHeight = edit_->sizeHint().height();
    const int row = promptWidth + kEditWidth + 4;
    int buttonWidth = 0;
    for (QPushButton* b : buttons_)
        buttonWidth = std::max(buttonWidth, fm.horizontalAdvance(b->text()) + 16);
    const int buttonHeight = std::max(25, fm.height() + 4);
    // The client width is the wider of the button row (three buttons, two 8-pixel gaps and 16
    // spare) and the prompt-and-field row plus 16. For example, 60-pixel buttons give 212, and a
    // 40-pixel prompt gives 40 + 200 + 4 + 16 = 260, so 260 wins.
    const int clientWidth = std::max(3 * buttonWidth + 32, row + 16);
    const int editTop = 12;
    const int promptLeft = clientWidth / 2 - row / 2;
    prompt_->setGeometry(promptLeft, editTop, promptWidth, editHeight);
    edit_->setGeometry(promptLeft + promptWidth + 4, editTop, kEditWidth, editHeight);
    const int buttonTop = editTop + editHeight + 21;
    // The three buttons and their two 8-pixel gaps are centred as one span.
    int left = clientWidth / 2 - (3 * buttonWidth + 16) / 2;
    for (QPushButton* b : buttons_) {
        b->setGeometry(left, buttonTop, buttonWidth, buttonHeight);
        left += buttonWidth + 8;
    }
    setFixedSize(clientWidth, editTop + editHeight + buttonHeight + 33);

    buttons_[0]->setDefault(true);
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        pressed_ = 1;
        accept();
    });
    connect(buttons_[1], &QPushButton::clicked, this, [this] {
        pressed_ = 2;
        accept();
    });
    connect(buttons_[2], &QPushButton::clicked, this, &QDialog::reject);
    connect(edit_, &QLineEdit::textChanged, this, [this] { textEdited(); });
    // Called once by hand so that the buttons match the initial text before any edit.
    textEdited();
    edit_->setFocus();
    edit_->selectAll();
}

int findFormTopClearOf(const QRect& dialog, const QRect& hit, const QRect& desktop)
{
    if (hit.isEmpty() || !dialog.intersects(hit))
        return dialog.top();
    // The result is one past the hit's last row. The dialog goes there when its bottom then stays
    // within the desktop.
    const int below = hit.y() + hit.height();
    if (below + dialog.height() <= desktop.y() + desktop.height())
        return below;
    return std::max(desktop.top(), hit.top() - dialog.height());
}

QString TFindForm::text() const
{
    return edit_->text();
}

QPushButton* TFindForm::button(int number) const
{
    // Numbers outside 1 to 3 give null instead of indexing past the array.
    return number >= 1 && number <= 3 ? buttons_[number - 1] : nullptr;
}

void TFindForm::textEdited()
{
    const bool any = !edit_->text().isEmpty();
    buttons_[0]->setEnabled(any);
    buttons_[1]->setEnabled(any && searching_);
}

}  // namespace tavrin
