/*
 * Lays out the input box and the password form by hand. The prompt and message are measured with
 * the dialog font and drawn in paintEvent instead of being held in labels. The field and the OK
 * and Cancel pair are placed below them with 12-pixel margins, and the window is then fixed to the
 * resulting size. The password form paints its lock from lockPicture on each paint and keeps OK
 * disabled while its field is empty. In both forms OK accepts, Cancel rejects, and text() reads
 * the field.
 */
#include "dialogs/input_forms.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace tavrin {

namespace {
constexpr int kEditDefaultWidth = 269;
constexpr int kPasswordEditWidth = 150;

QSize buttonSize(const QFontMetrics& fm, const QString& a, const QString& b)
{
    // Both buttons share one size: the wider caption plus 16, and at least 25 high. For example,
    // captions 30 and 45 wide in a font 14 high give 61 x 25.
    return {qMax(fm.horizontalAdvance(a), fm.horizontalAdvance(b)) + 16, qMax(25, fm.height() + 4)};
}

// OK and Cancel 4 pixels either side of the centre line.
void placePair(QPushButton* ok, QPushButton* cancel, int clientWidth, int top, QSize size)
{
    // For example, a client width of 293 with 61-wide buttons puts OK at 146 - 4 - 61 = 81 and
    // Cancel at 150, leaving 8 pixels between them.
    ok->setGeometry(clientWidth / 2 - 4 - size.width(), top, size.width(), size.height());
    cancel->setGeometry(clientWidth / 2 + 4, top, size.width(), size.height());
}

QRect textRect(const QFontMetrics& fm, int left, int top, const QString& text)
{
    // The very large bounds and the absence of a wrap flag let each explicit break start a new
    // line. The width is then the longest line, and the height grows with the line count.
    const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text);
    return {left, top, r.width(), r.height()};
}
}  // namespace

TInputBoxForm::TInputBoxForm(const QString& title, const QString& prompt, const QString& initialText,
                             const QString& okCaption, const QString& cancelCaption, const DialogLook& look,
                             QWidget* owner)
    : QDialog(owner), prompt_(displayLines(prompt))
{
    setWindowTitle(title);
    setFont(dialogFont(look));
    const QFontMetrics fm(font());
    promptRect_ = textRect(fm, 12, 12, prompt_);
    // The width is the default field width plus two 12-pixel margins, widened for a longer prompt.
    // For example, a 300-pixel prompt gives 324 instead of 293.
    const int clientWidth = qMax(kEditDefaultWidth + 24, promptRect_.width() + 24);
    edit_ = new QLineEdit(initialText, this);
    const int editHeight = edit_->sizeHint().height();
    // QRect's bottom() is inclusive, so bottom() + 1 is the first row below the prompt, followed
    // by an 8-pixel gap.
    edit_->setGeometry(12, promptRect_.bottom() + 1 + 8, clientWidth - 24, editHeight);
    edit_->selectAll();
    ok_ = new QPushButton(okCaption, this);
    cancel_ = new QPushButton(cancelCaption, this);
    const QSize size = buttonSize(fm, okCaption, cancelCaption);
    const int buttonTop = edit_->geometry().bottom() + 1 + 12;
    placePair(ok_, cancel_, clientWidth, buttonTop, size);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(clientWidth, buttonTop + size.height() + 12);
    edit_->setFocus();
}

QString TInputBoxForm::text() const
{
    return edit_->text();
}

void TInputBoxForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(promptRect_, Qt::AlignLeft, prompt_);
}

QPixmap TPasswordEntryForm::lockPicture()
{
    QPixmap pic(32, 32);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 3));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so this upper half-ellipse forms the shackle, and the
    // two short lines carry its ends down to the body.
    p.drawArc(QRectF(9, 3, 14, 18), 0, 180 * 16);
    p.drawLine(QPointF(9, 12), QPointF(9, 15));
    p.drawLine(QPointF(23, 12), QPointF(23, 15));
    p.setPen(QColor(90, 60, 0));
    p.setBrush(QColor(218, 165, 32));
    p.drawRoundedRect(QRectF(5.5, 14.5, 21, 16), 2, 2);
    p.setBrush(QColor(60, 40, 0));
    p.drawEllipse(QRectF(14, 19, 4, 4));
    return pic;
}

TPasswordEntryForm::TPasswordEntryForm(const QString& title, const QString& message, const QString& prompt,
                                       const QString& okCaption, const QString& cancelCaption, const DialogLook& look,
                                       QWidget* owner)
    : QDialog(owner), message_(displayLines(message)), prompt_(prompt)
{
    setWindowTitle(title);
    setFont(dialogFont(look));
    const QFontMetrics fm(font());
    pictureRect_ = QRect(12, 12, 32, 32);
    messageRect_ = textRect(fm, pictureRect_.right() + 1 + 8, 12, message_);
    // A message lower than the 32-pixel picture is centred against it. For example, a height of 14
    // moves its top to 12 + 9 = 21.
    if (messageRect_.height() < 32)
        messageRect_.moveTop(12 + (32 - messageRect_.height()) / 2);
    // The entry row starts 12 pixels below whichever is lower, the picture or the message.
    const int rowTop = qMax(pictureRect_.bottom(), messageRect_.bottom()) + 1 + 12;
    edit_ = new QLineEdit(this);
    edit_->setEchoMode(QLineEdit::Password);
    // Every character shows as "*".
    edit_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    const int editHeight = edit_->sizeHint().height();
    promptRect_ = textRect(fm, 12, rowTop, prompt_);
    // The prompt is centred vertically on the field's height, so the two line up.
    promptRect_.moveTop(rowTop + (editHeight - promptRect_.height()) / 2);
    const QSize size = buttonSize(fm, okCaption, cancelCaption);
    // The widest of three needs: the message with 32 pixels on each side; the prompt plus a
    // 150-pixel field and 28 pixels of gaps; and both buttons with their 8-pixel gap and 24 pixels
    // of margins.
    const int clientWidth = std::max(
        {32 + messageRect_.width() + 32, promptRect_.width() + kPasswordEditWidth + 28, 2 * size.width() + 8 + 24});
    const int editLeft = promptRect_.right() + 1 + 4;
    // The field begins 4 pixels right of the prompt and stretches to 12 pixels short of the right
    // edge.
    edit_->setGeometry(editLeft, rowTop, clientWidth - 12 - editLeft, editHeight);
    ok_ = new QPushButton(okCaption, this);
    cancel_ = new QPushButton(cancelCaption, this);
    const int buttonTop = rowTop + editHeight + 12;
    placePair(ok_, cancel_, clientWidth, buttonTop, size);
    ok_->setDefault(true);
    // The field starts empty, so OK starts disabled. The textChanged hook then enables it for any
    // non-empty text.
    ok_->setEnabled(false);
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(clientWidth, buttonTop + size.height() + 12);
    edit_->setFocus();
}

QString TPasswordEntryForm::text() const
{
    return edit_->text();
}

void TPasswordEntryForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The lock pixmap is rebuilt on each paint; it is not cached.
    p.drawPixmap(pictureRect_.topLeft(), lockPicture());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(messageRect_, Qt::AlignLeft, message_);
    p.drawText(promptRect_, Qt::AlignLeft, prompt_);
}

}  // namespace tavrin
