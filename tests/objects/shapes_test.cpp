// Shapes: the polygon's point list, the arrow head and line window
// geometry, the rounded rectangle's corners, and where each shape takes the
// mouse (a click outside a circle, line or polygon reaches the object
// below it).
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "imaging/image_cache.h"
#include "object_fixture.h"
#include "objects/object_families.h"

namespace tavrin::test {
namespace {

using Points = QList<QPoint>;

struct PointsCase {
    const char* text;
    Points expected;
};

const PointsCase kPointsCases[] = {
    {"3,0,0,100,0,50,80", {{0, 0}, {100, 0}, {50, 80}}},
    {"", {}},
    {"0,1,2", {}},
    {"-2,1,2,3,4", {}},
    {"x,1,2", {}},                                // a count that is not a number is 0
    {"2,1,2,3,4,5,6", {{1, 2}, {3, 4}}},          // fields beyond 2n are ignored
    {"5,1,2,3,4", {{1, 2}, {3, 4}}},              // more announced than given: the points given
    {"3,1,2,3", {{1, 2}}},                        // an incomplete last pair is left out
    {"2,a,2,3,", {{0, 2}, {3, 0}}},               // a field that is not a number is 0
    {" 2 , 1 , 2 , -3 , 4 ", {{1, 2}, {-3, 4}}},  // blanks around the numbers
    {"99999999999,7,8", {{7, 8}}},                // a huge count takes what is there
    {"1,99999999,-99999999", {{32767, -32768}}},  // coordinates are clamped
};

TEST(PolygonPoints, ReadsTheCountAndThePairsGiven)
{
    for (const PointsCase& c : kPointsCases)
        EXPECT_EQ(parsePolygonPoints(QString::fromLatin1(c.text)), c.expected) << c.text;
}

struct ArrowCase {
    QPointF tip, other;
    int lineWidth;
    qreal scale;
    int length;
    QPointF baseMiddle;
    const char* why;
};

const ArrowCase kArrowCases[] = {
    {{100, 100}, {100, 20}, 1, 1, 8, {100, 92}, "vertical, the other end above: base above the tip"},
    {{0, 0}, {0, 30}, 1, 1, 8, {0, 8}, "vertical, the other end below"},
    {{0, 0}, {50, 0}, 2, 1, 12, {12, 0}, "L = 4 x (V + 1)"},
    {{50, 0}, {0, 0}, 2, 1, 12, {38, 0}, "the other end to the left: turned round"},
    {{0, 0}, {30, 40}, 1, 1, 8, {4.8, 6.4}, "slanted: along the line"},
    {{0, 0}, {0, 0}, 1, 1, 8, {0, 8}, "both ends meet: straight down"},
    {{0, 0}, {50, 0}, 0, 1, 8, {8, 0}, "width 0 counts as 1"},
    {{0, 0}, {50, 0}, 1, 2.5, 20, {20, 0}, "printing scales the head"},
};

TEST(ArrowHead, TipAxisAndLength)
{
    for (const ArrowCase& c : kArrowCases) {
        const ArrowHead a = arrowHead(c.tip, c.other, c.lineWidth, c.scale);
        EXPECT_EQ(a.length, c.length) << c.why;
        EXPECT_NEAR(a.baseMiddle.x(), c.baseMiddle.x(), 1e-9) << c.why;
        EXPECT_NEAR(a.baseMiddle.y(), c.baseMiddle.y(), 1e-9) << c.why;
        ASSERT_EQ(a.triangle.size(), 3) << c.why;
        EXPECT_EQ(a.triangle[0], c.tip) << c.why;
        // The base is L wide and square to the axis.
        const QPointF base = a.triangle[1] - a.triangle[2];
        EXPECT_NEAR(std::hypot(base.x(), base.y()), c.length, 1e-9) << c.why;
        const QPointF axis = a.baseMiddle - c.tip;
        EXPECT_NEAR(axis.x() * base.x() + axis.y() * base.y(), 0, 1e-9) << c.why;
    }
    // The Part's case: the base corners of the head at (100, 100) pointing down.
    const ArrowHead down = arrowHead({100, 100}, {100, 20}, 1);
    EXPECT_EQ(QPolygonF({{100, 100}, {104, 92}, {96, 92}}), down.triangle);
}

TEST(LineWindow, EndPointsWidenedAndArrowHeads)
{
    EXPECT_EQ(lineWindow({10, 10}, {50, 10}, 1, false, false), QRect(QPoint(9, 9), QPoint(51, 11)));
    EXPECT_EQ(lineWindow({50, 40}, {10, 10}, 3, false, false), QRect(QPoint(7, 7), QPoint(53, 43)));
    EXPECT_EQ(lineWindow({10, 10}, {50, 10}, 0, false, false), QRect(QPoint(9, 9), QPoint(51, 11)));
    // The end arrow's base corners reach 4 pixels above and below the line.
    EXPECT_EQ(lineWindow({10, 10}, {50, 10}, 1, false, true), QRect(QPoint(9, 6), QPoint(51, 14)));
    EXPECT_EQ(lineWindow({10, 10}, {50, 10}, 1, true, true), QRect(QPoint(9, 6), QPoint(51, 14)));
    // A short line with a head longer than itself grows to hold the head.
    EXPECT_EQ(lineWindow({10, 10}, {12, 10}, 1, true, false), QRect(QPoint(9, 6), QPoint(18, 14)));
}

TEST(RoundedRectangle, CornerRules)
{
    EXPECT_EQ(roundRectRadius(QSizeF(100, 16)), 8);  // half the shorter side below 10
    EXPECT_EQ(roundRectRadius(QSizeF(100, 50)), 10);
    EXPECT_EQ(roundRectRadius(QSizeF(7, 100)), 3.5);
    EXPECT_EQ(plainRoundRectCorner(QSize(100, 16)), 4);
    EXPECT_EQ(plainRoundRectCorner(QSize(100, 100)), 15);
    EXPECT_EQ(plainRoundRectCorner(QSize(40, 100)), 10);
    EXPECT_EQ(plainRoundRectCorner(QSize(3, 3)), 0);
}

// Circles and rounded rectangles draw their border from an outline kept per
// size, width and style: the pixels are those of the painter's own pen, for
// every style and width, drawn twice (the second time from the kept
// outline), at two places on the page.
// The shape as the painter's pen draws it, painted as a widget the way the
// objects are (the same hints, the same render path and clip).
class PenShape : public QWidget {
public:
    PenShape(int type, int style, int width) : type_(type), style_(style), width_(width) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setBrushOrigin(0, 0);
        const bool drawn = width_ > 0 && style_ != 7;
        static const Qt::PenStyle kDash[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                             Qt::DashDotDotLine};
        p.setPen(drawn ? QPen(QColor(0, 0, 255), width_, style_ <= 4 ? kDash[style_] : Qt::SolidLine,
                              Qt::FlatCap, Qt::MiterJoin)
                       : QPen(Qt::NoPen));
        p.setBrush(QColor(255, 255, 192));
        const QRectF r = shapeRect(size(), width_, drawn);
        if (r.width() <= 0 || r.height() <= 0)
            return;
        if (type_ == 6) {
            p.drawEllipse(r);
        } else {
            const int inset = drawn && width_ > 1 ? width_ / 2 : 0;
            const qreal radius = roundRectRadius(QSizeF(width() - 2 * inset, height() - 2 * inset));
            p.drawRoundedRect(r, radius, radius);
        }
    }

private:
    int type_, style_, width_;
};

QImage rendered(QWidget& w, QPoint at)
{
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(0, 0, 0, 0));
    QPainter p(&image);
    w.render(&p, at, QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(ShapeBorders, PaintWhatThePenPaints)
{
    ObjectFixture f;
    QWidget page;
    page.resize(200, 120);
    const QSize sizes[] = {{45, 45}, {45, 30}, {31, 60}, {12, 9}, {4, 4}};
    for (const int type : {6, 17})
        for (int style = 0; style <= 7; ++style)
            for (const int width : {1, 2, 3, 4})
                for (const QSize size : sizes)
                    for (const QPoint at : {QPoint(3, 4), QPoint(60, 17)}) {
                        TTavrinObj* o = f.make(type, &page, QRect(at, size),
                                               {{"LineStyle", style},
                                                {"LineWidth", width},
                                                {"LineColor", 0x00FF0000},
                                                {"FillColor", 0x00C0FFFF}});
                        PenShape pen(type, style, width);
                        pen.setParent(&page);
                        pen.setGeometry(QRect(at, size));
                        pen.setMask(o->mask());  // the hit area clips the paint too
                        const QImage expected = rendered(pen, at);
                        for (int pass = 0; pass < 2; ++pass) {
                            const QImage drawn = rendered(*o, at);
                            ASSERT_EQ(drawn, expected) << "type " << type << " style " << style << " width "
                                                       << width << " size " << size.width() << "x"
                                                       << size.height() << " pass " << pass;
                        }
                        delete o;
                    }
}

TEST(ShapeRect, LastColumnAndRowAndTheBorderInset)
{
    EXPECT_EQ(shapeRect(QSize(20, 10), 1, true), QRectF(0.5, 0.5, 19, 9));
    EXPECT_EQ(shapeRect(QSize(20, 10), 4, true), QRectF(2.5, 2.5, 15, 5));
    EXPECT_EQ(shapeRect(QSize(20, 10), 4, false), QRectF(0.5, 0.5, 19, 9));  // no border drawn: no inset
    EXPECT_EQ(shapeRect(QSize(0, 0), 1, true), QRectF(0.5, 0.5, 0, 0));
}

TEST(Regions, GrowAndFrame)
{
    const QRegion square(10, 10, 10, 10);
    EXPECT_TRUE(grownRegion(square, 1).contains(QPoint(9, 15)));
    EXPECT_FALSE(grownRegion(square, 1).contains(QPoint(9, 9)));  // corners are not grown
    const QRegion frame = regionFrame(square, 2);
    EXPECT_TRUE(frame.contains(QPoint(10, 10)));
    EXPECT_TRUE(frame.contains(QPoint(11, 15)));
    EXPECT_FALSE(frame.contains(QPoint(12, 15)));
    EXPECT_EQ(regionFrame(square, 50), square);  // all frame
    EXPECT_TRUE(regionFrame(QRegion(), 3).isEmpty());
}

// --- where the shapes take the mouse ----------------------------------------------------

struct HitPage {
    ObjectFixture f;
    TestPage page{QSize(400, 200)};
    HitPage()
    {
        f.make(5, &page, QRect(0, 0, 400, 200), {{"Name", QStringLiteral("Below")}});
        page.show();
    }
    QString at(QPoint p) const
    {
        TTavrinObj* o = owningObject(page.childAt(p));
        return o ? o->name() : QStringLiteral("(page)");
    }
};

struct HitCase {
    QPoint point;
    const char* object;
    const char* why;
};

TEST(ShapeHitTest, OutsideTheShapeTheObjectBelowTakesTheMouse)
{
    HitPage h;
    h.f.make(6, &h.page, QRect(10, 10, 80, 80), {{"Name", QStringLiteral("Circle")}});
    h.f.make(6, &h.page, QRect(10, 110, 80, 80),
             {{"Name", QStringLiteral("Hollow")}, {"FillPattern", 1}, {"LineWidth", 0}});
    h.f.make(7, &h.page, QRect(),
             {{"Name", QStringLiteral("Slant")}, {"X1", 100}, {"Y1", 10}, {"X2", 180}, {"Y2", 90}});
    h.f.make(7, &h.page, QRect(),
             {{"Name", QStringLiteral("Arrow")},
              {"X1", 100},
              {"Y1", 150},
              {"X2", 180},
              {"Y2", 150},
              {"EndCaps", 512}});
    h.f.make(23, &h.page, QRect(200, 10, 10, 10),
             {{"Name", QStringLiteral("Triangle")}, {"Points", QStringLiteral("3,0,0,80,0,40,70")}});
    h.f.make(23, &h.page, QRect(200, 110, 60, 40), {{"Name", QStringLiteral("Plain")}});
    h.f.make(17, &h.page, QRect(300, 10, 80, 60), {{"Name", QStringLiteral("Rounded")}});

    const HitCase kCases[] = {
        {{50, 50}, "Circle", "the centre"},
        {{50, 11}, "Circle", "the top edge"},
        {{13, 13}, "Below", "the circle's corner"},
        {{87, 86}, "Below", "the circle's other corner"},
        {{50, 150}, "Hollow", "a circle without fill or border is still a circle"},
        {{12, 112}, "Below", "and its corner is not"},
        {{140, 50}, "Slant", "on the line"},
        {{141, 50}, "Slant", "one pixel beside the line"},
        {{170, 20}, "Below", "inside the line's box, off the line"},
        {{105, 85}, "Below", "the other corner of the box"},
        {{140, 150}, "Arrow", "on the line"},
        {{175, 149}, "Arrow", "inside the arrow head"},
        {{140, 147}, "Below", "beside the line, where the head is not"},
        {{240, 20}, "Triangle", "inside the triangle"},
        {{205, 60}, "Below", "the triangle's see-through corner"},
        {{275, 60}, "Below", "the other corner"},
        {{230, 130}, "Plain", "without points: the rectangle of W and H"},
        {{301, 11}, "Rounded", "a rounded rectangle takes its whole box"},
    };
    for (const HitCase& c : kCases)
        EXPECT_EQ(h.at(c.point), QString::fromLatin1(c.object)) << c.why << " at " << c.point.x() << "," << c.point.y();
}

TEST(PolygonShape, SizeFollowsThePoints)
{
    ObjectFixture f;
    TestPage page(QSize(300, 200));
    auto* triangle = static_cast<TTavrinPolygon*>(
        f.make(23, &page, QRect(10, 10, 5, 5), {{"Points", QStringLiteral("3,0,0,100,0,50,80")}}));
    EXPECT_EQ(triangle->size(), QSize(100, 80));
    EXPECT_EQ(triangle->points().size(), 3);
    // Without points: the corners of its own box.
    auto* box = static_cast<TTavrinPolygon*>(f.make(23, &page, QRect(10, 10, 40, 30), {}));
    EXPECT_EQ(box->size(), QSize(40, 30));
    EXPECT_EQ(box->points(), Points({{0, 0}, {40, 0}, {40, 30}, {0, 30}}));
    // Changing the points builds the shape again.
    box->applyProperty("Points", QStringLiteral("4,0,0,20,0,20,10,0,10"));
    EXPECT_EQ(box->size(), QSize(20, 10));
    EXPECT_TRUE(box->hitArea().contains(QPoint(19, 9)));
    EXPECT_FALSE(box->hitArea().contains(QPoint(20, 10)));
    // Opacity is held to 1 to 255.
    box->applyProperty("Opacity", 0);
    EXPECT_EQ(box->value("Opacity").toInt(), 1);
}

TEST(PolygonShape, ImageRegionShapeAndFallbacks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A red disc on white: white (the bottom-left pixel) is see-through.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setBrush(Qt::red);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(5, 0, 30, 30));
    }
    const QString file = dir.filePath(QStringLiteral("disc.png"));
    ASSERT_TRUE(img.save(file));

    ObjectFixture f;
    ImageCache images;
    f.context.setImages(&images);
    TestPage page(QSize(300, 200));
    auto* shaped = static_cast<TTavrinPolygon*>(f.make(23, &page, QRect(10, 10, 100, 100),
                                                        {{"Points", QStringLiteral("3,0,0,100,0,50,80")},
                                                         {"ImageFile", file},
                                                         {"TransColor", int(kNoTransparency)},
                                                         {"UseImageRgn", 1}}));
    EXPECT_TRUE(shaped->fileExists());
    EXPECT_TRUE(shaped->imageRegionOk());
    EXPECT_EQ(shaped->size(), QSize(40, 30));  // the image's size; the points are discarded
    EXPECT_TRUE(shaped->points().isEmpty());
    EXPECT_TRUE(shaped->hitArea().contains(QPoint(20, 15)));
    EXPECT_FALSE(shaped->hitArea().contains(QPoint(1, 1)));

    // A missing image leaves the points as the shape.
    auto* missing = static_cast<TTavrinPolygon*>(f.make(23, &page, QRect(10, 10, 100, 100),
                                                         {{"Points", QStringLiteral("3,0,0,100,0,50,80")},
                                                          {"ImageFile", dir.filePath(QStringLiteral("none.png"))},
                                                          {"UseImageRgn", 1}}));
    EXPECT_FALSE(missing->fileExists());
    EXPECT_FALSE(missing->imageRegionOk());
    EXPECT_EQ(missing->size(), QSize(100, 80));

    // Switching the image shape off goes back to the points.
    shaped->applyProperty("UseImageRgn", 0);
    EXPECT_FALSE(shaped->imageRegionOk());
    EXPECT_EQ(shaped->size(), QSize(100, 80));
}

TEST(LineObject, WindowFollowsPointsWidthAndCaps)
{
    ObjectFixture f;
    TestPage page(QSize(300, 200));
    auto* line = static_cast<TTavrinLine*>(f.make(7, &page, QRect(), {{"X1", 10}, {"Y1", 10}, {"X2", 50}, {"Y2", 10}}));
    EXPECT_EQ(line->geometry(), QRect(QPoint(9, 9), QPoint(51, 11)));
    line->applyProperty("EndCaps", 512);
    EXPECT_EQ(line->endCap(), TLineCapTypes::lc_Arrow);
    EXPECT_EQ(line->startCap(), TLineCapTypes::lc_None);
    EXPECT_EQ(line->geometry(), QRect(QPoint(9, 6), QPoint(51, 14)));
    line->applyProperty("LineWidth", 3);
    EXPECT_EQ(line->geometry(), lineWindow({10, 10}, {50, 10}, 3, false, true));
    line->applyProperty("EndCaps", 1);
    EXPECT_EQ(line->startCap(), TLineCapTypes::lc_Arrow);
    EXPECT_EQ(line->geometry(), lineWindow({10, 10}, {50, 10}, 3, true, false));
}

}  // namespace
}  // namespace tavrin::test
