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
    if (s.lineWidth <= 0 || s.lineStyle == TTavrinPenStyle::tvpsClear)
        return Qt::NoPen;
    static const Qt::PenStyle kDash[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    const int n = int(s.lineStyle);
    const bool plainWide = drawingMode() == DrawingMode::Plain && s.lineWidth > 1;
    return QPen(colourFromValue(s.lineColor), s.lineWidth, n <= 4 && !plainWide ? kDash[n] : Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin);
}

QBrush shapeBrush(const ShapeStyle& s)
{
    if (s.fillPattern == kNoFill)
        return Qt::NoBrush;
    const QColor fill = colourFromValue(s.fillColor);
    if (s.fillPattern >= kFirstPattern)
        return QBrush(fillPatternImage(s.fillPattern, fill, s.transparent));
    return QBrush(fill);
}

}  // namespace

// --- drag objects ----------------------------------------------------------------

void TTavrinDragObj::updateCursor()
{
    ObjectContext* c = context();
    if (!c)
        return;
    if (!text("ClickAction").isEmpty())
        setCursor(c->hotSpotCursor);
    else if (value("DragMode").toInt() & 3)
        setCursor(c->dragCursor);
    else
        unsetCursor();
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

// --- timers, media, browser ----------------------------------------------------------

TTavrinTimer::TTavrinTimer(QWidget* parent, ObjectContext* context, int objType) : TTavrinObj(parent, context, objType)
{
    setFixedSize(32, 32);
    hide();
}

void TTavrinTimer::setVisibleState(bool)
{
    hide();
}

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
