/*
 * Sizes, places and draws the balloon. placeFor() chooses the stem side and offset. shape() then
 * turns these into one outline, which both the mask and the painter use, so the window's edge
 * matches its drawing.
 */
#include "dialogs/balloon.h"

#include <QtGui/QBitmap>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace tavrin {

TTavrinBalloon::TTavrinBalloon(const QString& text, const DialogLook& look) : text_(displayLines(text))
{
    setFont(dialogFont(look));
    const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignCenter, text_);
    // The width never falls below 25. The stem's length is always added to the height, whichever
    // side it ends up on.
    resize(qMax(25, r.width() + 2 * kMargin), r.height() + 2 * kMargin + kStemLength);
}

QPoint TTavrinBalloon::placeFor(QPoint anchor, const QRect& screen)
{
    QRect rect(QPoint(anchor.x() - width() / 2, anchor.y() - height()), size());
    // The balloon starts above the anchor. If its top would leave the screen, it flips below the
    // anchor and the stem points up.
    stemOnTop_ = rect.top() < screen.top();
    if (stemOnTop_)
        rect.moveTop(anchor.y());
    if (rect.left() < screen.left())
        rect.moveLeft(screen.left());
    if (rect.right() > screen.right())
        rect.moveRight(screen.right());
    if (rect.bottom() > screen.bottom())
        rect.moveBottom(screen.bottom());
    if (rect.top() < screen.top())
        rect.moveTop(screen.top());
    // The stem points at the anchor, but stays on the straight part of the
    // edge.
    const int limit = width() / 2 - kStemHalfBase - kCorner;
    // Example with a width of 100: limit = 50 - 5 - 3 = 42. An anchor 30 px right of centre gives
    // an offset of 30; 60 px is clamped to 42.
    stemOffset_ = qBound(-qMax(0, limit), anchor.x() - (rect.left() + width() / 2), qMax(0, limit));
    update();
    // Called directly because a new stem changes the outline without any resize.
    resizeEvent(nullptr);
    return rect.topLeft();
}

QRect TTavrinBalloon::body() const
{
    return stemOnTop_ ? QRect(0, kStemLength, width(), height() - kStemLength)
                      : QRect(0, 0, width(), height() - kStemLength);
}

QPainterPath TTavrinBalloon::shape() const
{
    // The half-pixel inset keeps the 1-pixel pen inside the widget.
    const QRectF b = QRectF(body()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(b, kCorner, kCorner);
    const double axis = width() / 2.0 + stemOffset_;
    QPainterPath stem;
    if (stemOnTop_) {
        // The stem's base lies one pixel inside the body, so the union joins the two shapes.
        stem.moveTo(axis - kStemHalfBase, b.top() + 1);
        stem.lineTo(axis, 0.5);
        stem.lineTo(axis + kStemHalfBase, b.top() + 1);
    } else {
        stem.moveTo(axis - kStemHalfBase, b.bottom() - 1);
        stem.lineTo(axis, height() - 0.5);
        stem.lineTo(axis + kStemHalfBase, b.bottom() - 1);
    }
    stem.closeSubpath();
    return path.united(stem).simplified();
}

void TTavrinBalloon::resizeEvent(QResizeEvent*)
{
    // The window's shape: every pixel the outline touches.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setPen(QPen(Qt::color1, 1));
    p.setBrush(Qt::color1);
    p.drawPath(shape());
    p.end();
    setMask(mask);
}

void TTavrinBalloon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(frame(), 1));
    p.setBrush(cream());
    p.drawPath(shape());
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setFont(font());
    p.drawText(body().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignCenter, text_);
}

}  // namespace tavrin
