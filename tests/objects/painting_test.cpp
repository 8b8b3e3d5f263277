// Painting helpers checked pixel by pixel: colour values, the special
// transparent-colour values, pattern bits, the transparency rule, the
// two-colour gradient and the 3-D frame corners.
#include <gtest/gtest.h>

#include <QtGui/QPainter>

#include "objects/object_painting.h"

namespace tavrin {
namespace {

TEST(ObjectColours, ValuesAndSystemColours)
{
    struct Case {
        quint32 value;
        QRgb rgb;
    } cases[] = {
        {0x000000FF, qRgb(255, 0, 0)},  // 0x00BBGGRR
        {0x00FF0000, qRgb(0, 0, 255)},        {0x00123456, qRgb(0x56, 0x34, 0x12)},
        {0xFF00000F, qRgb(0xF0, 0xF0, 0xF0)},  // button face
        {0xFF000005, qRgb(255, 255, 255)},     // window
        {0xFF0000FE, qRgb(0, 0, 0)},           // no such system colour
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourFromValue(c.value).rgb(), c.rgb | 0xFF000000u) << std::hex << c.value;
}

TEST(ObjectColours, SpecialTransparentColourValues)
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    img.setPixel(0, 2, qRgb(1, 2, 3));  // bottom-left
    EXPECT_FALSE(transparentColourFor(img, kNoTransparentColour).has_value());
    EXPECT_EQ(*transparentColourFor(img, kAutoTransparentColour) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_EQ(*transparentColourFor(img, 0x001E140A) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF);
    EXPECT_FALSE(transparentColourFor(QImage(), kAutoTransparentColour).has_value());

    QImage mono(8, 2, QImage::Format_Mono);
    mono.fill(0);
    EXPECT_EQ(*transparentColourFor(mono, kAutoTransparentColour) & 0xFFFFFF, 0xFFFFFFu);  // two colours: white

    const QImage none = withTransparentColour(img, kNoTransparentColour);
    EXPECT_EQ(qAlpha(none.pixel(0, 2)), 255);
    const QImage autoKey = withTransparentColour(img, kAutoTransparentColour);
    EXPECT_EQ(qAlpha(autoKey.pixel(0, 2)), 0);
    EXPECT_EQ(qAlpha(autoKey.pixel(1, 1)), 255);
}

TEST(FillPatterns, RowsAndPixels)
{
    EXPECT_EQ(fillPatternRows(3), 0xAA55AA55AA55AA55ull);
    EXPECT_EQ(fillPatternRows(48), 0x03797979790181FFull);
    EXPECT_EQ(fillPatternRows(1), 0u);
    EXPECT_EQ(fillPatternRows(49), 0u);
    // Pattern 5: rows 00 (all ink) and FF (all background) alternate.
    const QImage p = fillPatternImage(5, QColor(0, 0, 255), false);
    EXPECT_EQ(p.pixel(3, 0), qRgb(0, 0, 255));
    EXPECT_EQ(p.pixel(3, 1), qRgb(255, 255, 255));
    const QImage t = fillPatternImage(5, QColor(0, 0, 255), true);
    EXPECT_EQ(qAlpha(t.pixel(3, 1)), 0);
    // Bit 7 is the leftmost pixel: pattern 3's first row AA = 10101010.
    const QImage c = fillPatternImage(3, Qt::black, false);
    EXPECT_EQ(c.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(c.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(FillPatterns, TransparencyRule)
{
    struct Case {
        int pattern;
        bool transparent;
        bool expected;
    } cases[] = {{0, false, false}, {0, true, false}, {1, false, true}, {1, true, true},
                 {2, false, false}, {2, true, true},  {48, true, true}};
    for (const Case& c : cases)
        EXPECT_EQ(fillIsTransparent(c.pattern, c.transparent), c.expected) << c.pattern;
}

QImage gradient(QSize size, quint32 a, quint32 b, GradientDirection d)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    QPainter p(&img);
    paintTwoColourGradient(p, img.rect(), a, b, d);
    return img;
}

TEST(TwoColourGradient, RowsStepByTheLargestDifference)
{
    // Black to pure red over 255 rows: row k is red k.
    const QImage img = gradient({3, 255}, 0x000000, 0x0000FF, GradientDirection::Vertical);
    for (int k : {0, 1, 100, 254})
        EXPECT_EQ(img.pixel(1, k), qRgb(k, 0, 0)) << k;
    // Equal colours are a solid fill; columns for the horizontal direction.
    const QImage solid = gradient({10, 4}, 0x00336699, 0x00336699, GradientDirection::Horizontal);
    EXPECT_EQ(solid.pixel(9, 3), qRgb(0x99, 0x66, 0x33));
    const QImage cols = gradient({2, 5}, 0x00000000, 0x00FFFFFF, GradientDirection::Horizontal);
    EXPECT_EQ(cols.pixel(0, 4), qRgb(0, 0, 0));
    EXPECT_EQ(cols.pixel(1, 0), qRgb(128, 128, 128));  // 127.5 rounds up
    // Nothing is drawn over a zero height.
    QImage empty(4, 4, QImage::Format_RGB32);
    empty.fill(qRgb(1, 2, 3));
    QPainter p(&empty);
    paintTwoColourGradient(p, QRect(0, 0, 4, 0), 0, 0x00FFFFFF, GradientDirection::Vertical);
    p.end();
    EXPECT_EQ(empty.pixel(0, 0), qRgb(1, 2, 3));
}

TEST(BevelFrame, LightShadowAndMixedCorners)
{
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    drawBevelFrame(p, img.rect(), 1, true, QColor(0, 0, 200), DrawingMode::Smooth);
    p.end();
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));  // light top-left
    EXPECT_EQ(img.pixel(9, 9), qRgb(0, 0, 200));      // shadow bottom-right
    EXPECT_EQ(img.pixel(0, 9), qRgb(127, 127, 227));  // mixed corners
    EXPECT_EQ(img.pixel(9, 0), qRgb(127, 127, 227));
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));  // inside untouched
}

// The rectangle's border is drawn without the pen where that paints the same
// pixels (solid borders as four bands, dashed ones from an outline made
// once): every width, style, size and mode, each drawn twice (the second
// time from what was made the first), over a fill and over a see-through
// background, against the pen drawing the border.
QImage borderByPen(QSize size, const ShapeStyle& s, DrawingMode mode, QRgb background)
{
    QImage image(size.width() + 6, size.height() + 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, mode == DrawingMode::Smooth);
    const QRect r(QPoint(3, 3), size);
    fillShape(p, r, s);
    const int w = s.lineWidth;
    static const Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine};
    const Qt::PenStyle style = mode == DrawingMode::Plain && w > 1 ? Qt::SolidLine : kDashes[int(s.lineStyle)];
    p.setPen(QPen(colourFromValue(s.lineColor), w, style, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    const qreal half = w / 2.0;
    p.drawRect(QRectF(r.left() + half, r.top() + half, r.width() - w, r.height() - w));
    return image;
}

QImage borderAsDrawn(QSize size, const ShapeStyle& s, DrawingMode mode, QRgb background)
{
    QImage image(size.width() + 6, size.height() + 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, mode == DrawingMode::Smooth);
    drawRectangleShape(p, QRect(QPoint(3, 3), size), s);
    return image;
}

TEST(RectangleBorder, PaintsWhatThePenPaints)
{
    const QSize sizes[] = {{40, 24}, {41, 25}, {120, 37}, {9, 9}, {7, 30}, {6, 6}, {5, 12}, {3, 3}, {1, 1}, {2, 40}};
    const DrawingMode previous = drawingMode();
    for (const DrawingMode mode : {DrawingMode::Smooth, DrawingMode::Plain}) {
        setDrawingMode(mode);
        for (int style = 0; style <= 4; ++style)
            for (const int width : {1, 2, 3, 4, 7})
                for (const QSize size : sizes)
                    for (const QRgb background : {qRgb(255, 255, 255), qRgba(0, 0, 0, 0)}) {
                        ShapeStyle s;
                        s.lineWidth = width;
                        s.lineColor = 0x00336699;
                        s.lineStyle = TTavrinPenStyle(style);
                        s.fillColor = 0x00E0C0A0;
                        s.fillPattern = background == qRgb(255, 255, 255) ? 0 : kNoFill;
                        const QImage expected = borderByPen(size, s, mode, background);
                        for (int pass = 0; pass < 2; ++pass)
                            ASSERT_EQ(borderAsDrawn(size, s, mode, background), expected)
                                << "mode " << int(mode) << " style " << style << " width " << width << " size "
                                << size.width() << "x" << size.height() << " pass " << pass;
                    }
    }
    setDrawingMode(previous);
}

// Pattern brushes are made once per pattern, ink and background, and fill
// as the pattern image does.
TEST(FillPatterns, BrushesAreTheImages)
{
    for (const int pattern : {kFirstPattern, 17, kLastPattern})
        for (const bool transparent : {false, true}) {
            const QBrush brush = fillPatternBrush(pattern, QColor(10, 20, 30), transparent);
            EXPECT_EQ(brush.textureImage(), fillPatternImage(pattern, QColor(10, 20, 30), transparent)) << pattern;
            EXPECT_EQ(fillPatternBrush(pattern, QColor(10, 20, 30), transparent).textureImage().cacheKey(),
                      brush.textureImage().cacheKey());
        }
    EXPECT_NE(fillPatternBrush(5, QColor(10, 20, 30), false).textureImage(),
              fillPatternBrush(5, QColor(10, 20, 31), false).textureImage());
}

}  // namespace
}  // namespace tavrin
