#include "objects/shapes.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>

#include <algorithm>
#include <cmath>

#include "description/object_limits.h"
#include "description/object_properties.h"
#include "imaging/image_paint.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

namespace {

bool borderDrawn(const ShapeStyle& s)
{
    return s.lineWidth > 0 && s.lineStyle != TTavrinPenStyle::tvpsClear;
}

Qt::PenStyle dashOf(TTavrinPenStyle style)
{
    static const Qt::PenStyle kDash[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                         Qt::DashDotDotLine};
    const int n = int(style);
    return n <= 4 ? kDash[n] : Qt::SolidLine;
}

// The border pen of circles and rounded rectangles: dashed for styles 1 to
// 4 (raised and sunken draw solid); the plain pen draws no dash wider than
// one pixel.
QPen shapePen(const ShapeStyle& s)
{
    if (!borderDrawn(s))
        return Qt::NoPen;
    const bool plainWide = drawingMode() == DrawingMode::Plain && s.lineWidth > 1;
    return QPen(colourFromValue(s.lineColor), s.lineWidth, plainWide ? Qt::SolidLine : dashOf(s.lineStyle),
                Qt::FlatCap, Qt::MiterJoin);
}

QBrush shapeBrush(const ShapeStyle& s)
{
    if (s.fillPattern == kNoFill)
        return Qt::NoBrush;
    const QColor fill = colourFromValue(s.fillColor);
    if (s.fillPattern >= kFirstPattern)
        return fillPatternBrush(s.fillPattern, fill, s.transparent);
    return QBrush(fill);
}

// The mask a shape takes the mouse by; no mask for an empty region (the
// whole box), since an empty mask means none to Qt.
void setHitMask(QWidget& w, const QRegion& region)
{
    const QRegion area = region & w.rect();
    if (area.isEmpty()) {
        if (!w.mask().isEmpty())
            w.clearMask();
        return;
    }
    if (area != w.mask())
        w.setMask(area);
}

// The outline of the border a pen draws along a circle or rounded rectangle,
// kept per shape, object size, width and style: for the same object box the
// path is the same, and stroking curves (dashed ones most) costs far more
// than filling the outline. Smooth mode only; painting happens on one thread.
enum class Outline : quint8 { Circle, RoundRect };

const QPainterPath& borderOutline(Outline kind, QSize box, const ShapeStyle& s, const QPainterPath& shape,
                                  const QPen& pen)
{
    thread_local QHash<quint64, QPainterPath> cache;
    const quint64 key = (quint64(quint16(box.width())) << 48) | (quint64(quint16(box.height())) << 32) |
        (quint64(quint16(s.lineWidth)) << 16) | (quint64(quint8(s.lineStyle)) << 8) | quint64(kind);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    if (cache.size() >= 1024)
        cache.clear();
    QPainterPathStroker stroker(pen);
    return *cache.insert(key, stroker.createStroke(shape));
}

// Whether the kept outline paints the pen's pixels: a pen one pixel wide
// (or less after scaling) is drawn by the painter's own thin-line stroker,
// and scaling changes which one is used; wider pens without scaling are
// outlined and filled as the kept outline is.
bool outlineDrawsAsPen(const QPainter& painter, const ShapeStyle& s)
{
    return s.lineWidth > 1 && painter.deviceTransform().type() <= QTransform::TxTranslate;
}

// The path QPainter strokes for drawRoundedRect (its own points, not
// QPainterPath::addRoundedRect's arcs, which start and split elsewhere).
QPainterPath roundedRectPath(const QRectF& r, qreal rx, qreal ry)
{
    constexpr qreal k = 1 - 0.5522847498;  // the quarter circle's control points
    rx = std::min(rx, r.width() / 2);
    ry = std::min(ry, r.height() / 2);
    const qreal x1 = r.left(), x2 = r.right(), y1 = r.top(), y2 = r.bottom();
    QPainterPath p;
    p.moveTo(x1 + rx, y1);
    p.lineTo(x2 - rx, y1);
    p.cubicTo(x2 - k * rx, y1, x2, y1 + k * ry, x2, y1 + ry);
    p.lineTo(x2, y2 - ry);
    p.cubicTo(x2, y2 - k * ry, x2 - k * rx, y2, x2 - rx, y2);
    p.lineTo(x1 + rx, y2);
    p.cubicTo(x1 + k * rx, y2, x1, y2 - k * ry, x1, y2 - ry);
    p.lineTo(x1, y1 + ry);
    p.cubicTo(x1, y1 + k * ry, x1 + k * rx, y1, x1 + rx, y1);
    return p;
}

// Point, path and region coordinates are pixel corners; lines and outlines
// are drawn through pixel centres.
constexpr QPointF kPixelCentre(0.5, 0.5);

}  // namespace

// --- geometry -------------------------------------------------------------------------

QList<QPoint> parsePolygonPoints(const QString& text)
{
    const QStringList fields = text.split(u',');
    bool ok = false;
    const qint64 announced = fields.isEmpty() ? 0 : fields.first().trimmed().toLongLong(&ok);
    if (!ok || announced <= 0)
        return {};
    // Only the pairs that are there: a count beyond them is not trusted.
    const qint64 n = std::min<qint64>(announced, (fields.size() - 1) / 2);
    const auto number = [&](qsizetype i) {
        bool isNumber = false;
        const qint64 v = fields.at(i).trimmed().toLongLong(&isNumber);
        return isNumber ? clampCoordinate(v) : 0;
    };
    QList<QPoint> points;
    points.reserve(n);
    for (qint64 k = 0; k < n; ++k)
        points.append(QPoint(number(1 + 2 * k), number(2 + 2 * k)));
    return points;
}

ArrowHead arrowHead(QPointF tip, QPointF other, int lineWidth, qreal scale)
{
    ArrowHead a;
    const int v = std::max(1, lineWidth);
    a.length = int(std::lround(4.0 * (qint64(v) + 1) * scale));
    QPointF dir;
    if (tip.x() == other.x()) {
        // A vertical line: straight up or down (down when both ends meet).
        dir = QPointF(0, other.y() < tip.y() ? -1 : 1);
    } else {
        const QPointF d = other - tip;
        const qreal len = std::hypot(d.x(), d.y());
        dir = d / len;
    }
    const QPointF normal(-dir.y(), dir.x());
    const qreal l = a.length;
    a.baseMiddle = tip + dir * l;
    a.triangle = QPolygonF({tip, a.baseMiddle + normal * (l / 2), a.baseMiddle - normal * (l / 2)});
    return a;
}

QRect lineWindow(QPoint p1, QPoint p2, int lineWidth, bool startArrow, bool endArrow)
{
    const int v = std::clamp(lineWidth, 1, kMaxExtent);
    QRect r = QRect(QPoint(std::min(p1.x(), p2.x()), std::min(p1.y(), p2.y())),
                    QPoint(std::max(p1.x(), p2.x()), std::max(p1.y(), p2.y())))
                  .adjusted(-v, -v, v, v);
    const auto add = [&](QPoint tip, QPoint other) {
        const QRectF b = arrowHead(tip, other, v).triangle.boundingRect();
        r |= QRect(QPoint(int(std::floor(b.left())), int(std::floor(b.top()))),
                   QPoint(int(std::ceil(b.right())), int(std::ceil(b.bottom()))));
    };
    if (startArrow)
        add(p1, p2);
    if (endArrow)
        add(p2, p1);
    return r;
}

qreal roundRectRadius(QSizeF size)
{
    return std::min<qreal>(10.0, std::min(size.width(), size.height()) / 2);
}

int plainRoundRectCorner(QSize s)
{
    return std::max(0, std::min({15, s.width() / 4, s.height() / 4}));
}

QRectF shapeRect(QSize s, int lineWidth, bool drawn)
{
    QRectF r(kPixelCentre, QSizeF(std::max(0, s.width() - 1), std::max(0, s.height() - 1)));
    if (drawn && lineWidth > 1) {
        const qreal d = std::min(lineWidth / 2, std::min(s.width(), s.height()) / 2);
        r.adjust(d, d, -d, -d);
    }
    return r;
}

QRegion grownRegion(const QRegion& region, int pixels)
{
    QRegion out = region;
    for (int i = 0; i < pixels; ++i) {
        const QRegion r = out;
        out = r + r.translated(1, 0) + r.translated(-1, 0) + r.translated(0, 1) + r.translated(0, -1);
    }
    return out;
}

QRegion regionFrame(const QRegion& region, int width)
{
    if (width <= 0 || region.isEmpty())
        return {};
    const QRect b = region.boundingRect();
    // Beyond half the larger side everything is frame.
    const int steps = std::min(width, (std::max(b.width(), b.height()) + 1) / 2);
    QRegion inner = region;
    for (int i = 0; i < steps && !inner.isEmpty(); ++i)
        inner = inner & inner.translated(1, 0) & inner.translated(-1, 0) & inner.translated(0, 1) &
            inner.translated(0, -1);
    return region - inner;
}

QRegion regionOfPath(const QPainterPath& path, int grow)
{
    QRegion r;
    for (const QPolygonF& p : path.toFillPolygons())
        r += QRegion(p.toPolygon(), path.fillRule());
    return grownRegion(r, grow);
}

// --- rounded rectangle and circle --------------------------------------------------------

TTavrinRoundRect::TTavrinRoundRect(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

void TTavrinRoundRect::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const bool drawn = borderDrawn(s);
    const QRectF r = shapeRect(size(), s.lineWidth, drawn);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.setPen(shapePen(s));
    painter.setBrush(shapeBrush(s));
    if (drawingMode() == DrawingMode::Plain) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        const qreal e = plainRoundRectCorner(size()) / 2.0;
        painter.drawRoundedRect(r, e, e);
        return;
    }
    // The radius counts on the sides of the object less the border's inset.
    const int inset = drawn && s.lineWidth > 1 ? s.lineWidth / 2 : 0;
    const qreal radius = roundRectRadius(QSizeF(width() - 2 * inset, height() - 2 * inset));
    // The fill as the painter draws it, the border from its kept outline:
    // the pixels the painter's own stroke gives (the tests compare both).
    const QPen pen = painter.pen();
    if (pen.style() == Qt::NoPen || radius <= 0 || !outlineDrawsAsPen(painter, s)) {
        painter.drawRoundedRect(r, radius, radius);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(r, radius, radius);
    painter.fillPath(borderOutline(Outline::RoundRect, size(), s, roundedRectPath(r, radius, radius), pen),
                     pen.brush());
}

TTavrinCircle::TTavrinCircle(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

void TTavrinCircle::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const QRectF r = shapeRect(size(), s.lineWidth, borderDrawn(s));
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing, drawingMode() == DrawingMode::Smooth);
    const QPen pen = shapePen(s);
    painter.setBrush(shapeBrush(s));
    if (drawingMode() == DrawingMode::Smooth && pen.style() != Qt::NoPen && outlineDrawsAsPen(painter, s)) {
        // As the rounded rectangle: the painter's fill, the kept border.
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(r);
        QPainterPath shape;
        shape.addEllipse(r);
        painter.fillPath(borderOutline(Outline::Circle, size(), s, shape, pen), pen.brush());
        return;
    }
    painter.setPen(pen);
    painter.drawEllipse(r);
}

void TTavrinCircle::resizeEvent(QResizeEvent* e)
{
    TTavrinObj::resizeEvent(e);
    updateHitArea();
}

void TTavrinCircle::updateHitArea()
{
    // The ellipse of the whole box, whatever the border: it is the circle's
    // outer edge.
    QPainterPath p;
    p.addEllipse(QRectF(rect()));
    setHitMask(*this, regionOfPath(p, 1));
}

// --- line --------------------------------------------------------------------------------

TTavrinLine::TTavrinLine(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(true);
}

namespace {

QPoint pointOf(const TTavrinObj& line, const char* x, const char* y)
{
    return QPoint(clampCoordinate(line.value(x).toLongLong()), clampCoordinate(line.value(y).toLongLong()));
}

}  // namespace

QPoint TTavrinLine::startPoint() const
{
    return pointOf(*this, P::X1, P::Y1);
}

QPoint TTavrinLine::endPoint() const
{
    return pointOf(*this, P::X2, P::Y2);
}

TLineCapTypes TTavrinLine::startCap() const
{
    return value(P::EndCaps).toInt() & kStartArrowBit ? TLineCapTypes::lc_Arrow : TLineCapTypes::lc_None;
}

TLineCapTypes TTavrinLine::endCap() const
{
    return value(P::EndCaps).toInt() & kEndArrowBit ? TLineCapTypes::lc_Arrow : TLineCapTypes::lc_None;
}

void TTavrinLine::placeBetweenPoints()
{
    setGeometry(lineWindow(startPoint(), endPoint(), lineWidth(), startCap() == TLineCapTypes::lc_Arrow,
                           endCap() == TLineCapTypes::lc_Arrow));
    updateHitArea();
}

void TTavrinLine::propertyApplied(QByteArrayView p)
{
    // The end points are read in the order X1, Y1, X2, Y2; the caps may
    // follow them.
    if (p == P::Y2 || (p == P::EndCaps && values().contains(QLatin1String(P::Y2))))
        placeBetweenPoints();
}

void TTavrinLine::lineChanged()
{
    if (values().contains(QLatin1String(P::Y2)))
        placeBetweenPoints();
}

void TTavrinLine::resizeEvent(QResizeEvent* e)
{
    TTavrinObj::resizeEvent(e);
    updateHitArea();
}

void TTavrinLine::updateHitArea()
{
    // The stroke and the arrow heads, in the window's coordinates.
    const QPoint origin = geometry().topLeft();
    const QPointF a = startPoint() - origin, b = endPoint() - origin;
    const int v = std::clamp(lineWidth(), 1, kMaxExtent);
    QPainterPath line;
    line.moveTo(a + kPixelCentre);
    line.lineTo(b + kPixelCentre);
    QPainterPathStroker stroker;
    stroker.setWidth(v);
    stroker.setCapStyle(Qt::SquareCap);
    QPainterPath shape = stroker.createStroke(line);
    shape.setFillRule(Qt::WindingFill);
    QRegion region = regionOfPath(shape, 1);
    const auto addHead = [&](QPointF tip, QPointF other) {
        QPainterPath head;
        head.addPolygon(arrowHead(tip + kPixelCentre, other + kPixelCentre, v).triangle);
        region += regionOfPath(head, 1);
    };
    if (startCap() == TLineCapTypes::lc_Arrow)
        addHead(a, b);
    if (endCap() == TLineCapTypes::lc_Arrow)
        addHead(b, a);
    setHitMask(*this, region);
}

void TTavrinLine::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const QPoint origin = geometry().topLeft();
    const QPointF a = QPointF(startPoint() - origin) + kPixelCentre;
    const QPointF b = QPointF(endPoint() - origin) + kPixelCentre;
    const bool smooth = drawingMode() == DrawingMode::Smooth;
    const bool startArrow = startCap() == TLineCapTypes::lc_Arrow, endArrow = endCap() == TLineCapTypes::lc_Arrow;
    const int v = std::clamp(s.lineWidth, 1, kMaxExtent);
    // Straight lines stay crisp; slanted lines and arrow heads are smoothed.
    painter.setRenderHint(QPainter::Antialiasing, smooth && ((a.x() != b.x() && a.y() != b.y()) || startArrow || endArrow));
    const QColor colour = colourFromValue(s.lineColor);
    // A line is drawn even with the clear style (solid) and with width 0
    // (one pixel); the plain pen draws no dash wider than one pixel.
    const Qt::PenStyle style = !smooth && v > 1 ? Qt::SolidLine : dashOf(s.lineStyle);
    QPen pen(colour, v, style, Qt::FlatCap, Qt::MiterJoin);
    if (v == 1)
        pen.setCapStyle(Qt::SquareCap);  // a one-pixel line covers both end pixels
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPointF from = a, to = b;
    ArrowHead startHead, endHead;
    if (startArrow) {
        startHead = arrowHead(a, b, v);
        from = startHead.baseMiddle;
    }
    if (endArrow) {
        endHead = arrowHead(b, a, v);
        to = endHead.baseMiddle;
    }
    painter.drawLine(from, to);
    painter.setPen(smooth ? QPen(Qt::NoPen) : QPen(colour, 1));
    painter.setBrush(colour);
    if (startArrow)
        painter.drawPolygon(startHead.triangle);
    if (endArrow)
        painter.drawPolygon(endHead.triangle);
}

// --- polygon -------------------------------------------------------------------------------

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

void TTavrinPolygon::propertyApplied(QByteArrayView p)
{
    if (reading())
        return;
    if (p == P::Points || p == P::UseImageRgn || p == P::ImageFile || p == P::TransColor)
        buildShape();
    else if (p == P::Opacity)
        update();
}

void TTavrinPolygon::endReading()
{
    TTavrinDragObj::endReading();
    buildShape();
}

void TTavrinPolygon::notice(ObjectNotice n, const QString& text)
{
    TTavrinDragObj::notice(n, text);
    if (n == ObjectNotice::PageEnter)
        buildShape();  // the image or a variable in its name may have changed meanwhile
}

void TTavrinPolygon::variableChanged(const QString& name, const QString& newValue)
{
    const QString file = text(P::ImageFile);
    if (file.contains(u'[') && file.toUpper().contains(name)) {
        if (value(P::UseImageRgn).toBool())
            buildShape();
        else
            fileExists_ = !image().isNull();
    }
    TTavrinDragObj::variableChanged(name, newValue);
}

QString TTavrinPolygon::resolvedFile() const
{
    const QString file = text(P::ImageFile);
    return context() ? substituteFileName(context()->variables(), file) : file.trimmed();
}

quint32 TTavrinPolygon::imageColour() const
{
    quint32 colour = quint32(value(P::TransColor).toLongLong());
    // A shape needs a transparent colour.
    if (value(P::UseImageRgn).toBool() && colour == kNoTransparency)
        colour = kOwnTransparentColour;
    return colour;
}

CachedImage TTavrinPolygon::image() const
{
    const QString file = resolvedFile();
    if (file.isEmpty() || !context() || !context()->images())
        return {};
    return context()->images()->getImage(file, false, imageColour());
}

void TTavrinPolygon::buildShape()
{
    if (building_)
        return;
    building_ = true;
    path_ = QPainterPath();
    shapeRegion_ = QRegion();
    imageRegion_ = QRegion();
    imageShape_ = false;
    const CachedImage img = image();
    fileExists_ = !img.isNull();
    if (value(P::UseImageRgn).toBool() && fileExists_ && img.hasRegion && !img.region.isEmpty()) {
        // The image's opaque pixels are the shape; the object takes the
        // image's size and the points are no longer used.
        imageShape_ = true;
        imageRegion_ = img.region;
        shapeRegion_ = img.region;
        points_.clear();
        resize(img.image().size());
    } else {
        points_ = parsePolygonPoints(text(P::Points));
        if (points_.isEmpty()) {
            const int w = width(), h = height();
            points_ = {QPoint(0, 0), QPoint(w, 0), QPoint(w, h), QPoint(0, h)};
        }
        const QPolygon polygon(points_);
        path_.setFillRule(Qt::OddEvenFill);
        path_.addPolygon(QPolygonF(polygon));
        path_.closeSubpath();
        shapeRegion_ = QRegion(polygon, Qt::OddEvenFill);
        // The object's size becomes the shape's bounds (one pixel more in
        // plain mode, where the region holds the last row and column).
        const QRect bounds = polygon.boundingRect();
        const int extra = drawingMode() == DrawingMode::Plain ? 1 : 0;
        resize(clampExtent(qint64(bounds.width()) - 1 + extra), clampExtent(qint64(bounds.height()) - 1 + extra));
    }
    updateHitArea();
    update();
    building_ = false;
}

void TTavrinPolygon::resizeEvent(QResizeEvent* e)
{
    TTavrinDragObj::resizeEvent(e);
    updateHitArea();
}

void TTavrinPolygon::updateHitArea()
{
    setHitMask(*this, grownRegion(shapeRegion_, 1));
}

void TTavrinPolygon::drawShape(QPainter& painter, const ShapeStyle& s)
{
    const CachedImage img = text(P::ImageFile).isEmpty() ? CachedImage() : image();
    const qreal opacity = value(P::Opacity).toInt() / 255.0;
    const QColor line = colourFromValue(s.lineColor);
    const auto drawImageClipped = [&](const QRegion& clip) {
        if (img.isNull())
            return;
        painter.save();
        if (!clip.isEmpty())
            painter.setClipRegion(clip, Qt::IntersectClip);
        if (img.hasRegion)
            painter.setClipRegion(img.region, Qt::IntersectClip);
        drawImage(painter, QRect(QPoint(0, 0), img.image().size()), img.image(), opacity);
        painter.restore();
    };
    if (imageShape_) {
        drawImageClipped(imageRegion_);
        if (borderDrawn(s)) {
            painter.save();
            painter.setClipRegion(regionFrame(imageRegion_, s.lineWidth), Qt::IntersectClip);
            painter.fillRect(rect(), line);
            painter.restore();
        }
        return;
    }
    if (drawingMode() == DrawingMode::Plain) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.save();
        painter.setClipRegion(shapeRegion_, Qt::IntersectClip);
        fillShape(painter, rect(), s);
        drawImageClipped({});
        painter.restore();
        if (borderDrawn(s) && !shapeRegion_.isEmpty()) {
            painter.save();
            painter.setClipRegion(regionFrame(shapeRegion_, s.lineWidth), Qt::IntersectClip);
            painter.fillRect(rect(), line);
            painter.restore();
        }
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path_, shapeBrush(s));
    if (!img.isNull()) {
        painter.save();
        painter.setClipPath(path_, Qt::IntersectClip);
        drawImageClipped({});
        painter.restore();
    }
    if (borderDrawn(s)) {
        // The outline lies inside the path: the inner half of a stroke twice
        // as wide.
        QPainterPathStroker stroker;
        stroker.setWidth(2.0 * s.lineWidth);
        stroker.setJoinStyle(Qt::MiterJoin);
        stroker.setDashPattern(dashOf(s.lineStyle));
        const QPainterPath outline = stroker.createStroke(path_).intersected(path_);
        painter.fillPath(outline, line);
    }
}

}  // namespace tavrin
