#include "objects/object_families.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

#include "description/object_limits.h"
#include "description/object_properties.h"
#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

namespace {

// Paint modes 0 to 6 (pictures and media players).
constexpr int kLastPaintMode = 6;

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
    if (!text(P::ClickAction).isEmpty())
        setCursor(c->hotSpotCursor);
    else if (value(P::DragMode).toInt() & 3)
        setCursor(c->dragCursor);
    else
        unsetCursor();
}

// --- shapes --------------------------------------------------------------------------

TTavrinRoundRect::TTavrinRoundRect(QWidget* parent, ObjectContext* context, ObjectType objType)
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

TTavrinCircle::TTavrinCircle(QWidget* parent, ObjectContext* context, ObjectType objType)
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

TTavrinLine::TTavrinLine(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

namespace {

// A line's end point, clamped like every object's position.
QPoint endPoint(const TTavrinObj& line, const char* x, const char* y)
{
    return QPoint(clampCoordinate(line.value(x).toLongLong()), clampCoordinate(line.value(y).toLongLong()));
}

}  // namespace

void TTavrinLine::placeBetweenPoints()
{
    const QPoint a = endPoint(*this, P::X1, P::Y1), b = endPoint(*this, P::X2, P::Y2);
    const int pad = std::clamp(lineWidth(), 1, kMaxExtent);
    setGeometry(QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())), QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y())))
                    .adjusted(-pad, -pad, pad, pad));
}

void TTavrinLine::propertyApplied(QByteArrayView p)
{
    // The end points are read in the order X1, Y1, X2, Y2.
    if (p == P::Y2)
        placeBetweenPoints();
}

void TTavrinLine::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const QPoint origin = pos();
    const QPointF a = QPointF(endPoint(*this, P::X1, P::Y1) - origin) + QPointF(0.5, 0.5);
    const QPointF b = QPointF(endPoint(*this, P::X2, P::Y2) - origin) + QPointF(0.5, 0.5);
    painter.setPen(shapePen(s));
    painter.drawLine(a, b);
}

TTavrinPolygon::TTavrinPolygon(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinDragObj(parent, context, objType)
{
    lockTransparency(true);
}

bool TTavrinPolygon::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::Opacity)
        v = qBound(1, v.toInt(), 255);
    else if (p == P::UseImageRgn)
        v = v.toInt() == 1;  // PICTSTYLE 1: shaped by the image
    return true;
}

// --- pictures --------------------------------------------------------------------------

bool TTavrinPicture::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::PaintMode)
        return valueInRange(v, 0, kLastPaintMode);
    if (p == P::ZoomFactor)
        v = qMax(10, v.toInt());
    return true;
}

// --- timers, media, browser ----------------------------------------------------------

TTavrinTimer::TTavrinTimer(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    setFixedSize(32, 32);
    hide();
}

void TTavrinTimer::setVisibleState(bool)
{
    hide();
}

bool TTavrinTimer::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::Interval)
        v = qAbs(v.toLongLong());
    return true;
}

TTavrinMediaPlayer::TTavrinMediaPlayer(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(false);
}

bool TTavrinMediaPlayer::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::PaintMode)
        return valueInRange(v, 0, kLastPaintMode);
    return true;
}

TTavrinWebBrowser::TTavrinWebBrowser(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(false);
}

void TTavrinWebBrowser::drawShape(QPainter& painter, const ShapeStyle& style)
{
    TTavrinObj::drawShape(painter, style);
    drawRequirementMessage(painter, QStringLiteral("Requires Internet Explorer 4+"));
}

// --- Flash -------------------------------------------------------------------------------

bool TTavrinFlash::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::AllowScriptAccess)
        v = !v.toBool();  // the key says enhanced security
    return true;
}

}  // namespace tavrin
