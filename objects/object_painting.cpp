#include "objects/object_painting.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPainterPathStroker>

#include <array>
#include <cmath>

namespace tavrin {

namespace {

// The system colours (0xFF0000nn) with the values a default desktop gives
// them, so that pages look the same on every machine.
constexpr std::array<QRgb, 31> kSystemColours = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

// The built-in patterns 2 to 48: eight row bytes, top row first.
constexpr std::array<const char*, 47> kPatterns = {
    "77DD77DD77DD77DD", "AA55AA55AA55AA55", "2004900104208801", "00FF00FF00FF00FF", "5555555555555555",
    "FFFEFFFEFFFEFFAA", "77777788DDDDDD22", "FF808080FF080808", "7EBDDBE7EFDFBF7F", "E7E7E7C3DBDBBD7E",
    "FFFFFFE7E7FFFFFF", "FE80BCB4A4BC8000", "DDAA77FFFFDDAA77", "E7DBBD7E7EBDDBE7", "1F5F5F1FF1F1F1F1",
    "FFFFFFEFD7BBFFFF", "BC38F1E3C78F1C3D", "F7F7F7EF1CFBF7F7", "BD3CC3DBDBC33CBD", "FF409FC07718CF10",
    "7CC6BAAABAC67D03", "FFC7BBBB014501BB", "FFC081C0FF180C18", "7CFEFEFEFEFE7D03", "3C3CC3C3C3C33C3C",
    "7EBDDBDBDBDBBD7E", "7E99BDE7E7BD997E", "FF908884FF488809", "6FB7DB6DB5DBE5FE", "00C3E76666E7C300",
    "FFFFD7EFD7D7EFFF", "FF81BFBFBFBFBFFF", "007F7F7F00F7F7F7", "DFAF77AFDFFFFFFF", "FDDAADDFFBB55BBF",
    "FFFFEFC783838BC7", "FF01017979797901", "82BB28EE82EE28BB", "55FEBBD6EFD6BBFE", "2727DF2727FFFFFF",
    "FF9301010183C7EF", "77BBDDEEEEDDBB77", "0783C1E0EEDDBB77", "871F3F0180FEF8E1", "FEFCF8F0E0C08000",
    "FF80BEA2BA82FE00", "03797979790181FF",
};
static_assert(kPatterns.size() == kLastPattern - kFirstPattern + 1);

DrawingMode g_mode = DrawingMode::Smooth;

Qt::PenStyle dashStyle(TTavrinPenStyle s)
{
    switch (s) {
    case TTavrinPenStyle::tvpsDash: return Qt::DashLine;
    case TTavrinPenStyle::tvpsDot: return Qt::DotLine;
    case TTavrinPenStyle::tvpsDashDot: return Qt::DashDotLine;
    case TTavrinPenStyle::tvpsDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

QColor mix(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// One pixel; the 3-D frames are drawn pixel-exact in both modes.
void pixelLine(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c)
{
    if (y1 == y2)
        p.fillRect(QRect(QPoint(qMin(x1, x2), y1), QPoint(qMax(x1, x2), y1)), c);
    else if (x1 == x2)
        p.fillRect(QRect(QPoint(x1, qMin(y1, y2)), QPoint(x1, qMax(y1, y2))), c);
    else {
        const int n = qAbs(x2 - x1);
        const int dx = x2 > x1 ? 1 : -1, dy = y2 > y1 ? 1 : -1;
        for (int i = 0; i <= n; ++i)
            p.fillRect(QRect(x1 + i * dx, y1 + i * dy, 1, 1), c);
    }
}

// The outline of the dashes a pen of `width` and `style` (flat caps, mitred
// corners) draws along a rectangle of `size` at the origin, its middle
// width/2 inside the edge: what QPainter::drawRect strokes, made once per
// size, width and style.
const QPainterPath& dashedRectOutline(QSize size, int width, Qt::PenStyle style)
{
    thread_local QHash<quint64, QPainterPath> cache;
    const quint64 key = (quint64(quint16(size.width())) << 48) | (quint64(quint16(size.height())) << 32) |
        (quint64(quint16(width)) << 8) | quint64(style & 0xFF);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    if (cache.size() >= 1024)
        cache.clear();
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setDashPattern(style);
    QPainterPath rect;
    const qreal half = width / 2.0;
    rect.addRect(QRectF(half, half, size.width() - width, size.height() - width));
    return *cache.insert(key, stroker.createStroke(rect));
}

}  // namespace

QColor colourFromValue(quint32 value)
{
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const quint32 n = value & 0xFF;
        return QColor::fromRgb(n < kSystemColours.size() ? kSystemColours[n] : 0);
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::optional<QRgb> transparentColourFor(const QImage& image, quint32 value)
{
    if (image.isNull() || value == kNoTransparentColour)
        return std::nullopt;
    if (value == kAutoTransparentColour) {
        if (image.depth() == 1)
            return qRgb(255, 255, 255);
        return image.pixel(0, image.height() - 1) | 0xFF000000u;
    }
    return colourFromValue(value).rgb();
}

QImage withTransparentColour(const QImage& image, quint32 value)
{
    const auto key = transparentColourFor(image, value);
    if (!key)
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb k = *key & 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] & 0x00FFFFFF) == k)
                row[x] = 0;
    }
    return out;
}

quint64 fillPatternRows(int pattern)
{
    if (pattern < kFirstPattern || pattern > kLastPattern)
        return 0;
    return QByteArray(kPatterns[size_t(pattern - kFirstPattern)]).toULongLong(nullptr, 16);
}

QImage fillPatternImage(int pattern, const QColor& ink, bool transparentBackground)
{
    QImage img(8, 8, QImage::Format_ARGB32);
    const quint64 rows = fillPatternRows(pattern);
    const QRgb back = transparentBackground ? 0 : qRgb(255, 255, 255);
    for (int y = 0; y < 8; ++y) {
        const int bits = int((rows >> (8 * (7 - y))) & 0xFF);
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, (bits & (0x80 >> x)) ? back : ink.rgb());
    }
    return img;
}

DrawingMode drawingMode()
{
    return g_mode;
}
void setDrawingMode(DrawingMode mode)
{
    g_mode = mode;
}

QBrush fillPatternBrush(int pattern, const QColor& ink, bool transparentBackground)
{
    // Pages repeat a few patterns in a few colours; a brush made anew each
    // paint also makes the paint engine convert its texture anew. Painting
    // happens on one thread, but a cache per thread costs nothing to be sure.
    thread_local QHash<quint64, QBrush> cache;
    const quint64 key = (quint64(ink.rgba()) << 32) | (quint64(pattern & 0xFFFF) << 1) | (transparentBackground ? 1 : 0);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    if (cache.size() >= 512)
        cache.clear();  // a page of many colours: start over rather than grow
    return *cache.insert(key, QBrush(fillPatternImage(pattern, ink, transparentBackground)));
}

void fillShape(QPainter& painter, const QRect& r, const ShapeStyle& s)
{
    if (s.fillPattern == kNoFill)
        return;
    const QColor fill = colourFromValue(s.fillColor);
    if (s.fillPattern >= kFirstPattern && s.fillPattern <= kLastPattern)
        painter.fillRect(r, fillPatternBrush(s.fillPattern, fill, s.transparent));
    else
        painter.fillRect(r, fill);
}

void drawBevelFrame(QPainter& p, QRect r, int w, bool raised, const QColor& line, DrawingMode mode)
{
    const QColor white(255, 255, 255);
    const QColor light = raised ? white : line;
    const QColor shadow = raised ? line : white;
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    if (mode == DrawingMode::Plain) {
        // Light on the top and left, shadow on the bottom and right; the
        // bottom-left and top-right corner pixels take the shadow.
        for (int i = 0; i < w; ++i) {
            pixelLine(p, left + i, bottom - i, left + i, top + i, light);
            pixelLine(p, left + i, top + i, right - i - 1, top + i, light);
            pixelLine(p, right - i, top + i, right - i, bottom - i, shadow);
            pixelLine(p, right - i, bottom - i, left + i, bottom - i, shadow);
        }
        return;
    }
    for (int i = 0; i < w; ++i) {
        pixelLine(p, left + i, bottom - i, right, bottom - i, shadow);
        pixelLine(p, right - i, top + i, right - i, bottom, shadow);
    }
    for (int i = 0; i < w; ++i) {
        pixelLine(p, left + i, top, left + i, bottom - i, light);
        pixelLine(p, left, top + i, right - i, top + i, light);
    }
    const QColor corner = mix(white, line);
    if (w == 1) {
        pixelLine(p, left, bottom, left, bottom, corner);
        pixelLine(p, right, top, right, top, corner);
    } else {
        pixelLine(p, left, bottom - w + 1, left + w - 1, bottom, corner);
        pixelLine(p, right, top + w - 1, right - w + 1, top, corner);
    }
}

void drawRectangleShape(QPainter& painter, const QRect& rect, const ShapeStyle& s)
{
    const DrawingMode mode = drawingMode();
    const QColor line = colourFromValue(s.lineColor);
    fillShape(painter, rect, s);
    if (s.lineWidth <= 0 || s.lineStyle == TTavrinPenStyle::tvpsClear)
        return;
    QRect r = rect;
    if (s.lineStyle == TTavrinPenStyle::tvpsRaised || s.lineStyle == TTavrinPenStyle::tvpsSunken) {
        // Smooth mode draws the frame inside R shrunk at the right and
        // bottom; plain mode's frame fills R itself. Both end on the
        // outermost pixels here, the frame's pixels being counted inclusively.
        drawBevelFrame(painter, r, s.lineWidth, s.lineStyle == TTavrinPenStyle::tvpsRaised, line, mode);
        return;
    }
    const int w = s.lineWidth;
    // The plain pen draws no dash wider than one pixel.
    const Qt::PenStyle style = mode == DrawingMode::Plain && w > 1 ? Qt::SolidLine : dashStyle(s.lineStyle);
    // The pen stays inside the rectangle: its middle runs w/2 inside the edge.
    const qreal half = w / 2.0;
    const QRectF middle(r.left() + half, r.top() + half, r.width() - w, r.height() - w);
    // A pen one pixel wide (or less after scaling) is drawn by the painter's
    // own thin-line stroker; wider ones are outlined and filled, which is
    // where the cheaper ways below paint the same pixels (the tests compare
    // them pixel by pixel). Only without scaling: that changes which is used.
    const bool wideUnscaled = w > 1 && painter.deviceTransform().type() <= QTransform::TxTranslate &&
        r.width() > 2 * w && r.height() > 2 * w;
    if (wideUnscaled && style == Qt::SolidLine) {
        // A solid border whose edges all lie on pixel edges: the pen's
        // outline covers exactly four bands of whole pixels.
        painter.fillRect(QRect(r.left(), r.top(), r.width(), w), line);
        painter.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), line);
        painter.fillRect(QRect(r.left(), r.top() + w, w, r.height() - 2 * w), line);
        painter.fillRect(QRect(r.right() - w + 1, r.top() + w, w, r.height() - 2 * w), line);
        return;
    }
    if (wideUnscaled && mode == DrawingMode::Smooth) {
        // A dashed border: the dashes' outline depends only on the size, the
        // width and the style, and most pages repeat a few of each; the
        // dasher costs far more than filling the outline it makes.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(r.topLeft());
        painter.fillPath(dashedRectOutline(QSize(r.width(), r.height()), w, style), line);
        painter.restore();
        return;
    }
    QPen pen(line, w, style, Qt::FlatCap, Qt::MiterJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, mode == DrawingMode::Smooth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(middle);
    painter.restore();
}

void paintTwoColourGradient(QPainter& painter, const QRect& r, quint32 start, quint32 end, GradientDirection direction)
{
    const bool horizontal = direction == GradientDirection::Horizontal;
    const int n = horizontal ? r.width() : r.height();
    if (n <= 0 || r.isEmpty())
        return;
    const QColor a = colourFromValue(start), b = colourFromValue(end);
    double cur[3] = {double(a.red()), double(a.green()), double(a.blue())};
    const double target[3] = {double(b.red()), double(b.green()), double(b.blue())};
    double d = 0;
    for (int c = 0; c < 3; ++c)
        d = qMax(d, std::fabs(cur[c] - target[c]));
    if (d == 0) {
        painter.fillRect(r, a);
        return;
    }
    const double step = d / n;
    for (int i = 0; i < n; ++i) {
        const QColor c(int(std::lround(cur[0])), int(std::lround(cur[1])), int(std::lround(cur[2])));
        painter.fillRect(
            horizontal ? QRect(r.left() + i, r.top(), 1, r.height()) : QRect(r.left(), r.top() + i, r.width(), 1), c);
        for (int k = 0; k < 3; ++k) {
            // Each channel moves by the common step and may pass its end
            // value; only 0 and 255 bound it.
            if (cur[k] < target[k])
                cur[k] = qMin(255.0, cur[k] + step);
            else if (cur[k] > target[k])
                cur[k] = qMax(0.0, cur[k] - step);
        }
    }
}

void drawFocusMarquee(QPainter& painter, const QRect& r)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
}

}  // namespace tavrin
