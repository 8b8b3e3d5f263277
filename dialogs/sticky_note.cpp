/*
 * Sizes and paints the sticky note: the constructor measures the text in the dialog font and fits
 * the widget to it plus margins, switching to word wrap when it would be wider than the screen
 * allows, and paintEvent draws the frame and then the text in the tooltip colours.
 */
#include "dialogs/sticky_note.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace tavrin {

void paintSoftFrame(QPainter& p, const QRect& r, const QColor& face, const QColor& frame)
{
    p.fillRect(r.adjusted(2, 2, -2, -2), face);
    const QColor light = blendColour(face, Qt::white, 75);
    const QColor dark = blendColour(frame, face, 50);
    const QColor corner = blendColour(light, dark, 50);
    const QRect bevel = r.adjusted(1, 1, -1, -1);
    p.setPen(light);
    p.drawLine(bevel.topLeft(), bevel.topRight());
    p.drawLine(bevel.topLeft(), bevel.bottomLeft());
    p.setPen(dark);
    p.drawLine(bevel.bottomLeft(), bevel.bottomRight());
    p.drawLine(bevel.topRight(), bevel.bottomRight());
    p.setPen(corner);
    p.drawPoint(bevel.topRight());
    p.drawPoint(bevel.bottomLeft());
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

TTavrinStickyNote::TTavrinStickyNote(const QString& text, const DialogLook& look, int screenWidth)
    : text_(displayLines(text))
{
    setFont(dialogFont(look));
    const QFontMetrics fm(font());
    // The huge rectangle measures the text unwrapped, so only its own line breaks split lines.
    QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text_);
    int w = r.width() + 2 * kMargin;
    // With screenWidth 800 and text 900 wide, w is 916, over 790, so w becomes 790 and the text is
    // measured again wrapped to 774 pixels.
    if (w > screenWidth - 10) {
        w = screenWidth - 10;
        wrap_ = true;
        r = fm.boundingRect(QRect(0, 0, w - 2 * kMargin, 100000), Qt::AlignLeft | Qt::TextWordWrap, text_);
    }
    resize(w, r.height() + 2 * kMargin);
}

void TTavrinStickyNote::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::ToolTipBase);
    // Only above 8 bits per pixel is the blended soft frame drawn; otherwise a plain fill and
    // black border.
    if (QPaintDevice::depth() > 8) {
        paintSoftFrame(p, rect(), face, QColor(118, 118, 118));
    } else {
        p.fillRect(rect(), face);
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    p.setPen(palette().color(QPalette::ToolTipText));
    // The wrap flag must match the constructor's measurement, or the text would not fit the height
    // computed there.
    p.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
               Qt::AlignLeft | Qt::AlignVCenter | (wrap_ ? Qt::TextWordWrap : 0), text_);
}

}  // namespace tavrin
