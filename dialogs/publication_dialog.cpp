/*
 * Shows a modal message dialog with a picture, a message and a row of equal-width buttons, and
 * reports which one closed it. The constructor sets the font from the look and takes the picture
 * from the look's image loader, or else draws a built-in icon. layOut then measures everything
 * once, places the picture and message rectangles, creates the buttons at fixed positions and
 * fixes the dialog size. paintEvent only draws into the rectangles layOut chose, and wraps the
 * text only when layOut decided to. A button click stores its 1-based number in choice_ and
 * accepts; Escape stores 0 and rejects.
 */
#include "dialogs/publication_dialog.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace tavrin {

namespace {
constexpr int kMargin = 12;
constexpr int kButtonGap = 8;
constexpr int kIconSize = 32;
}  // namespace

QPixmap TQueryForm::builtinIcon(bool question)
{
    // Drawn rather than loaded: the same 32 by 32 picture on every display.
    QPixmap icon(kIconSize, kIconSize);
    // The transparent fill keeps the corners outside the circle or triangle see-through.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    if (question) {
        p.setPen(QColor(0, 0, 128));
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        QPainterPath triangle;
        triangle.moveTo(16, 2);
        triangle.lineTo(30.5, 29.5);
        triangle.lineTo(1.5, 29.5);
        triangle.closeSubpath();
        p.setPen(QColor(0, 0, 0));
        p.setBrush(QColor(255, 221, 0));
        p.drawPath(triangle);
        // The triangle leaves less room, so the exclamation mark is smaller and centred in a box
        // starting 8 pixels down, in the triangle's wider lower part.
        font.setPixelSize(18);
        p.setFont(font);
        p.drawText(QRect(0, 8, kIconSize, 22), Qt::AlignCenter, QStringLiteral("!"));
    }
    return icon;
}

TQueryForm::TQueryForm(const QString& title, const QString& message, const QStringList& buttons, const QString& image,
                       const DialogLook& look, QWidget* owner)
    : QDialog(owner), text_(displayLines(message))
{
    setWindowTitle(title);
    setFont(dialogFont(look));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // An image is tried only when a name and a loader are both present; a failed or absent load
    // leaves picture_ null.
    if (!image.isEmpty() && look.loadImage)
        picture_ = look.loadImage(image);
    // Two or more buttons give the question icon, and fewer give the alert icon.
    if (picture_.isNull())
        picture_ = builtinIcon(buttons.size() >= 2);
    // Only the first 50 captions become buttons. With none, the dialog can only be left by Escape
    // or the title bar, and choice_ stays 0.
    layOut(buttons.mid(0, 50));
}

void TQueryForm::layOut(const QStringList& captions)
{
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString& c : captions)
        widest = qMax(widest, fm.horizontalAdvance(c));
    // Each button is as wide as the widest caption plus 16, and at least 45: captions 40 and 30
    // pixels wide give 56-pixel buttons.
    const int buttonWidth = qMax(45, widest + 16);
    const int buttonHeight = qMax(25, fm.height() + 4);

    imageRect_ = QRect(kMargin, kMargin, picture_.width(), picture_.height());
    // The message starts 8 pixels right of the picture: a 32-pixel picture at x 12 ends at 43, so
    // the message starts at 52.
    const int messageLeft = imageRect_.right() + 1 + 8;
    // The message is first measured without wrapping, in a practically unlimited box, to get its
    // natural width.
    QRect text = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::TextExpandTabs, text_);

    // Wider than the screen: the message wraps to the screen less the image
    // area and a margin.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // This is the right edge of the button row: two 56-pixel buttons give 12 + 112 + 8 = 132.
    const int rowRight =
        captions.isEmpty() ? 0 : kMargin + int(captions.size()) * buttonWidth + (int(captions.size()) - 1) * kButtonGap;
    if (qMax(rowRight, messageLeft + text.width()) + kMargin > screenWidth) {
        wrap_ = true;
        const int wrapWidth = qMax(50, screenWidth - messageLeft - kMargin);
        text = fm.boundingRect(QRect(0, 0, wrapWidth, 100000), Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs,
                               text_);
    }
    messageRect_ = QRect(messageLeft, kMargin, text.width(), text.height());

    // A message lower than the image is centred on it; otherwise the image
    // centre goes 16 pixels below the message's centre line.
    if (messageRect_.height() < imageRect_.height())
        messageRect_.moveTop(imageRect_.top() + (imageRect_.height() - messageRect_.height()) / 2);
    else
        imageRect_.moveTop(messageRect_.top() + messageRect_.height() / 2 + 16 - imageRect_.height() / 2);

    const int contentBottom = qMax(imageRect_.bottom(), messageRect_.bottom()) + 1;
    // Buttons sit 24 pixels below the content and leave 16 below themselves; without buttons only
    // 16 are added.
    const int clientHeight = captions.isEmpty() ? contentBottom + 16 : contentBottom + buttonHeight + 40;
    const int messageRight = messageRect_.right() + 1;
    // The dialog is as wide as the wider of the button row and the message, each with a right
    // margin.
    const int clientWidth = qMax(rowRight + kMargin, messageRight + kMargin);

    int rowLeft = kMargin;
    // Whichever is narrower gets centred. When the message is narrower, clientWidth equals
    // rowRight + 12, and the picture and message shift right by half the slack: messageRight 100
    // in a width of 144 shifts (144 - 100 - 12) / 2 = 16. Otherwise the button row is centred.
    if (messageRight + kMargin < clientWidth) {
        const int shift = (clientWidth - messageRight - kMargin) / 2;
        imageRect_.translate(shift, 0);
        messageRect_.translate(shift, 0);
    } else if (!captions.isEmpty()) {
        rowLeft = (clientWidth - (rowRight - kMargin)) / 2;
    }

    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QPushButton(captions.at(i), this);
        button->setGeometry(rowLeft + i * (buttonWidth + kButtonGap), contentBottom + 24, buttonWidth, buttonHeight);
        // Auto-default is off, so moving focus between buttons never changes the default; the
        // first button stays default and answers Enter.
        button->setAutoDefault(false);
        if (i == 0)
            button->setDefault(true);
        // The number is captured by value, so each button reports its own 1-based number.
        const int number = i + 1;
        connect(button, &QPushButton::clicked, this, [this, number] {
            choice_ = number;
            accept();
        });
        buttons_.append(button);
    }
    setFixedSize(clientWidth, clientHeight);
}

void TQueryForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(imageRect_.topLeft(), picture_);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // These are the same flags layOut measured with, so the text fits messageRect_.
    p.drawText(messageRect_, Qt::AlignLeft | Qt::TextExpandTabs | (wrap_ ? Qt::TextWordWrap : 0), text_);
}

void TQueryForm::keyPressEvent(QKeyEvent* event)
{
    // Escape sets choice_ to 0 before rejecting; other keys, Enter among them, keep QDialog's
    // handling.
    if (event->key() == Qt::Key_Escape) {
        choice_ = 0;
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQueryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is raised and activated after showing so it comes in front with the focus.
    raise();
    activateWindow();
}

}  // namespace tavrin
