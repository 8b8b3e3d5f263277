#include "objects/object_families.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace {

QPen shapePen(const ShapeStyle& s)
{
    if (s.lineWidth <= 0 || s.lineStyle == TTavrinPenStyle::tvpsClear) return Qt::NoPen;
    static const Qt::PenStyle kDash[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    const int n = int(s.lineStyle);
    const bool plainWide = drawingMode() == DrawingMode::Plain && s.lineWidth > 1;
    return QPen(colourFromValue(s.lineColor), s.lineWidth, n <= 4 && !plainWide ? kDash[n] : Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin);
}

QBrush shapeBrush(const ShapeStyle& s)
{
    if (s.fillPattern == kNoFill) return Qt::NoBrush;
    const QColor fill = colourFromValue(s.fillColor);
    if (s.fillPattern >= kFirstPattern) return QBrush(fillPatternImage(s.fillPattern, fill, s.transparent));
    return QBrush(fill);
}

int alignmentFlags(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignLeft;
    case 4: return Qt::AlignRight;
    default: return Qt::AlignHCenter;
    }
}

}  // namespace

// --- drag objects ----------------------------------------------------------------

void TTavrinDragObj::updateCursor()
{
    ObjectContext* c = context();
    if (!c) return;
    if (!text("ClickAction").isEmpty()) setCursor(c->hotSpotCursor);
    else if (value("DragMode").toInt() & 3) setCursor(c->dragCursor);
    else unsetCursor();
}

// --- buttons -----------------------------------------------------------------------

void TTavrinButton::doClick() { runObjectScript(text("ClickAction"), event_kind::ObjectClick, script_mode::Deferred); }

void TTavrinButton::updateCursor()
{
    if (context()) setCursor(context()->hotSpotCursor);
}

void TTavrinButton::updateTabStop()
{
    const bool stop = context() && context()->showMarquee() && isInVisiblePageArea();
    setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus);
}

void TTavrinButton::visibleClick(int ms)
{
    if (pressedLook_) return;
    pressedLook_ = true;
    repaint();
    QTimer::singleShot(ms, this, [this] {
        pressedLook_ = false;
        update();
        if (isEnabled()) doClick();
    });
}

void TTavrinButton::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        visibleClick(100);
        return;
    }
    TTavrinObj::keyPressEvent(e);
}

void TTavrinButton::focusInEvent(QFocusEvent* e)
{
    TTavrinObj::focusInEvent(e);
    update();
}

void TTavrinButton::focusOutEvent(QFocusEvent* e)
{
    TTavrinObj::focusOutEvent(e);
    update();
}

void TTavrinButton::drawFocus(QPainter& painter)
{
    if (!hasFocus() || !context() || !context()->showMarquee()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(clientRect().adjusted(2, 2, -3, -3));
    painter.restore();
}

void TTavrinPushBtn::drawShape(QPainter& painter, const ShapeStyle& s)
{
    drawRectangleShape(painter, rect(), s);
    const int bevel = value("BevelWidth").toInt();
    const QRect inside = clientRect();
    if (bevel > 0 && inside.width() > 2 * bevel && inside.height() > 2 * bevel)
        drawBevelFrame(painter, inside, bevel, !pressedLook_, QColor(0xA0, 0xA0, 0xA0), drawingMode());
    const int shift = pressedLook_ && value("DepressEffect").toBool() ? 1 : 0;
    painter.save();
    painter.translate(shift, shift);
    drawCaption(painter, prepareCaption(txt()), alignmentFlags(value("Alignment").toInt()) | Qt::AlignVCenter);
    painter.restore();
    drawFocus(painter);
}

TTavrinCheckBox::TTavrinCheckBox(QWidget* parent, ObjectContext* context, int objType)
    : TTavrinButton(parent, context, objType)
{
    lockTransparency(true);
}

void TTavrinCheckBox::drawShape(QPainter& painter, const ShapeStyle& s)
{
    // Always transparent: the indicator and the caption over the page.
    const QRect c = clientRect();
    const int box = 13;
    const QRect indicator(c.left() + 1, c.top() + (c.height() - box) / 2, box, box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, drawingMode() == DrawingMode::Smooth);
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
    painter.setBrush(Qt::white);
    if (objType() == 13) painter.drawEllipse(QRectF(indicator).adjusted(0.5, 0.5, -0.5, -0.5));
    else painter.drawRect(QRectF(indicator).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
    painter.save();
    painter.translate(box + 5, 0);
    drawCaption(painter, prepareCaption(txt()), alignmentFlags(value("Alignment").toInt()) | Qt::AlignVCenter);
    painter.restore();
    drawFocus(painter);
}

// --- shapes --------------------------------------------------------------------------

TTavrinRoundRect::TTavrinRoundRect(QWidget* parent, ObjectContext* context, int objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

void TTavrinRoundRect::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const qreal half = s.lineWidth > 0 ? s.lineWidth / 2.0 : 0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    const qreal radius = qMin(r.width(), r.height()) / 4;
    painter.setPen(shapePen(s));
    painter.setBrush(shapeBrush(s));
    painter.drawRoundedRect(r, radius, radius);
}

TTavrinCircle::TTavrinCircle(QWidget* parent, ObjectContext* context, int objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

void TTavrinCircle::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const qreal half = s.lineWidth > 0 ? s.lineWidth / 2.0 : 0;
    painter.setPen(shapePen(s));
    painter.setBrush(shapeBrush(s));
    painter.drawEllipse(QRectF(rect()).adjusted(half, half, -half, -half));
}

TTavrinLine::TTavrinLine(QWidget* parent, ObjectContext* context, int objType) : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

void TTavrinLine::placeBetweenPoints()
{
    const QPoint a(value("X1").toInt(), value("Y1").toInt()), b(value("X2").toInt(), value("Y2").toInt());
    const int pad = qMax(1, lineWidth());
    setGeometry(QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())), QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y())))
                    .adjusted(-pad, -pad, pad, pad));
}

void TTavrinLine::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const QPoint origin = pos();
    const QPointF a(value("X1").toInt() - origin.x() + 0.5, value("Y1").toInt() - origin.y() + 0.5);
    const QPointF b(value("X2").toInt() - origin.x() + 0.5, value("Y2").toInt() - origin.y() + 0.5);
    painter.setPen(shapePen(s));
    painter.drawLine(a, b);
}

TTavrinPolygon::TTavrinPolygon(QWidget* parent, ObjectContext* context, int objType)
    : TTavrinDragObj(parent, context, objType)
{
    lockTransparency(true);
}

// --- text and articles -------------------------------------------------------------

void TTavrinText::drawShape(QPainter& painter, const ShapeStyle& s)
{
    drawRectangleShape(painter, rect(), s);
    // Rich text is laid out by the text family; plain text shows as it is.
    if (txt().startsWith(QLatin1String("{\\rtf"))) return;
    painter.save();
    const int h = value("HorzMargin").toInt(), v = value("VertMargin").toInt();
    painter.setFont(font());
    painter.setPen(textColour());
    const QString shown = txt().contains(u'[') && context()
                              ? substituteVariables(context()->variables(), txt(), SubstitutionMode::Value)
                              : txt();
    painter.drawText(clientRect().adjusted(h, v, -h, -v), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    painter.restore();
}

void TBaseArticle::updateTabStop() { setFocusPolicy(isInVisiblePageArea() ? Qt::TabFocus : Qt::NoFocus); }

// --- inputs --------------------------------------------------------------------------

void TTavrinInput::updateTabStop() { setFocusPolicy(isInVisiblePageArea() ? Qt::StrongFocus : Qt::NoFocus); }

void TTavrinInput::drawShape(QPainter& painter, const ShapeStyle& s)
{
    drawRectangleShape(painter, rect(), s);
    const QString first = txt().section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    painter.save();
    painter.translate(2, 0);
    drawCaption(painter, QString(first).replace(u'&', QStringLiteral("&&")), Qt::AlignLeft | Qt::AlignVCenter);
    painter.restore();
}

void TTavrinListBox::updateCursor()
{
    if (context()) setCursor(context()->hotSpotCursor);
}

TTavrinTrackBar::TTavrinTrackBar(QWidget* parent, ObjectContext* context, int objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

void TTavrinTrackBar::updateCursor()
{
    if (context()) setCursor(context()->hotSpotCursor);
}

// --- timers, media, browser ----------------------------------------------------------

TTavrinTimer::TTavrinTimer(QWidget* parent, ObjectContext* context, int objType) : TTavrinObj(parent, context, objType)
{
    setFixedSize(32, 32);
    hide();
}

void TTavrinTimer::setVisibleState(bool) { hide(); }

TTavrinMediaPlayer::TTavrinMediaPlayer(QWidget* parent, ObjectContext* context, int objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(false);
}

TTavrinWebBrowser::TTavrinWebBrowser(QWidget* parent, ObjectContext* context, int objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(false);
}

}  // namespace tavrin
