#pragma once
// The drawing objects of a page: rectangle, rounded rectangle, circle, line
// with arrow heads, and the polygon (an irregular hot spot shaped by its
// corner points or by an image's opaque pixels). The geometry each shape
// draws is a pure function here, so the tests check it without painting.
//
// Circles, lines and polygons take the mouse only over their shape: their
// widget mask is the shape grown by one pixel (the smoothed edge), so a
// click outside the shape reaches the object below it, as Qt routes the
// mouse by masks. The mask also bounds the painting, which the one-pixel
// margin keeps clear of the shape's edge.
#include <QtCore/QList>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QRegion>

#include "imaging/image_cache.h"
#include "objects/drag_object.h"

namespace tavrin {

// --- geometry -------------------------------------------------------------------

// The points of a polygon's POINTS text: "n,x1,y1,...,xn,yn". A field that
// is not a number counts as 0; fields beyond 2n are ignored; a count of 0
// or less, or none, means no points. A count larger than the pairs given
// takes the pairs given (an incomplete last pair is left out).
QList<QPoint> parsePolygonPoints(const QString& text);

// The arrow head at end point `tip` of a line going to `other`: an
// isosceles triangle with its tip at `tip`, its axis along the line, length
// and base width L = 4 x (max(1, lineWidth) + 1) x scale (rounded).
struct ArrowHead {
    QPolygonF triangle;  // tip, then the two base corners
    QPointF baseMiddle;
    int length = 0;
};
ArrowHead arrowHead(QPointF tip, QPointF other, int lineWidth, qreal scale = 1.0);

// ENDCAPS: bit value 1 an arrow at the start, 512 at the end.
enum class TLineCapTypes : quint8 { lc_None = 0, lc_Arrow = 1 };
constexpr int kStartArrowBit = 1;
constexpr int kEndArrowBit = 512;

// A line's window (parent coordinates): the bounding box of the end points
// widened by max(1, lineWidth), united with the arrow heads switched on.
QRect lineWindow(QPoint p1, QPoint p2, int lineWidth, bool startArrow, bool endArrow);

// The corner radius of a rounded rectangle in smooth mode: 10, or half the
// shorter side when that is less.
qreal roundRectRadius(QSizeF size);
// The corner ellipse of the plain mode: min(15, width div 4, height div 4).
int plainRoundRectCorner(QSize objectSize);

// The rectangle a circle or rounded rectangle is drawn in (pixel centres):
// the client area less its last column and row, shrunk by half the border
// when it is wider than one pixel.
QRectF shapeRect(QSize objectSize, int lineWidth, bool borderDrawn);

// The region of the pixels a path covers (odd-even filling), grown by
// `grow` pixels in each direction (a square grown by its corners excluded).
QRegion regionOfPath(const QPainterPath& path, int grow);
QRegion grownRegion(const QRegion& region, int pixels);
// The region less its inner part `width` pixels in from every edge: the
// frame drawn around a region.
QRegion regionFrame(const QRegion& region, int width);

// --- objects ----------------------------------------------------------------------

class TTavrinRect : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
};

class TTavrinRoundRect : public TTavrinObj {
public:
    TTavrinRoundRect(QWidget* parent, ObjectContext* context, ObjectType objType);

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinCircle : public TTavrinObj {
public:
    TTavrinCircle(QWidget* parent, ObjectContext* context, ObjectType objType);

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void resizeEvent(QResizeEvent* event) override;
    void lineChanged() override { updateHitArea(); }

private:
    void updateHitArea();
};

class TTavrinLine : public TTavrinObj {
public:
    TTavrinLine(QWidget* parent, ObjectContext* context, ObjectType objType);
    // The window spans the two end points and the arrow heads (page or
    // parent coordinates).
    void placeBetweenPoints();
    QPoint startPoint() const;
    QPoint endPoint() const;
    TLineCapTypes startCap() const;
    TLineCapTypes endCap() const;

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void propertyApplied(QByteArrayView property) override;
    void lineChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHitArea();
};

class TTavrinPolygon : public TTavrinDragObj {
public:
    TTavrinPolygon(QWidget* parent, ObjectContext* context, ObjectType objType);

    // The corner points in use (relative to the object); empty with an
    // image shape.
    const QList<QPoint>& points() const { return points_; }
    bool imageRegionOk() const { return imageShape_; }
    bool fileExists() const { return fileExists_; }
    // Where the pointer takes the object (object coordinates).
    QRegion hitArea() const { return shapeRegion_; }
    // Builds the shape again from the points or the image.
    void buildShape();
    void endReading() override;
    void notice(ObjectNotice notice, const QString& text) override;
    void variableChanged(const QString& name, const QString& value) override;

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    void propertyApplied(QByteArrayView property) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString resolvedFile() const;
    quint32 imageColour() const;
    CachedImage image() const;
    void updateHitArea();

    QList<QPoint> points_;
    QPainterPath path_;    // the closed path through the points (pixel centres)
    QRegion shapeRegion_;  // what the pointer takes; empty: the client rectangle
    QRegion imageRegion_;  // the image's opaque pixels, with an image shape
    bool imageShape_ = false;
    bool fileExists_ = false;
    bool building_ = false;
};

}  // namespace tavrin
