// Golden images of the shapes: circles and rounded rectangles with their
// borders, lines with their widths, styles and arrow heads, polygons with
// fills, outlines and images, in both drawing modes; and gradients whose
// channels step by one common step.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>

#include <functional>

#include "imaging/image_cache.h"
#include "object_fixture.h"
#include "objects/object_painting.h"
#include "objects/tavrin_obj.h"
#include "support/golden_image.h"

namespace tavrin::test {
namespace {

// Colour values hold red in the lowest byte and blue in the third, as kRed and kBlue show; the top
// byte is zero in each.
constexpr quint32 kBlue = 0x00FF0000, kRed = 0x000000FF, kYellow = 0x0000FFFF, kPaleYellow = 0x00C0FFFF,
                  kGreen = 0x00008000, kNavy = 0x00800000, kBlack = 0;

// Sets the global drawing mode for one scope and restores the previous mode on exit, so one case's
// mode does not carry into the next, even when an assertion returns early.
class ModeScope {
public:
    explicit ModeScope(DrawingMode m) : saved_(drawingMode()) { setDrawingMode(m); }
    ~ModeScope() { setDrawingMode(saved_); }

private:
    DrawingMode saved_;
};

// A picture the polygons show: four coloured quarters on white, white
// being the see-through colour (the bottom-left pixel is white).
QString writeQuarters(const QTemporaryDir& dir)
{
    // RGB32 has no alpha, so the see-through parts are plain white pixels.
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(4, 4, 16, 16, Qt::red);
    p.fillRect(20, 4, 16, 16, Qt::blue);
    p.fillRect(4, 20, 16, 16, Qt::green);
    // The black quarter is 4 rows shorter than the others, so rows 32 to 39 below it stay white
    // along with the 4-pixel border.
    p.fillRect(20, 20, 16, 12, Qt::black);
    p.end();
    // The file lives in the temporary directory, so it exists only as long as dir does.
    const QString file = dir.filePath(QStringLiteral("quarters.png"));
    img.save(file);
    return file;
}

// Six style and width pairs, each drawn as a circle over a rounded rectangle in one column, above
// a stripe that shows through see-through corners.
void circlesAndRoundRects(ObjectFixture& f, QWidget& page)
{
    // A striped object below shows through the see-through corners.
    f.make(5, &page, QRect(0, 0, 330, 12), {{"FillColor", kGreen}, {"LineWidth", 0}});
    // Shapes are 45 wide and step by 50, leaving a 5-pixel gap; the sixth starts at 255 and ends
    // at 300, inside the 330-wide page.
    int x = 5;
    for (const auto& [style, width] : {std::pair{0, 1}, {0, 4}, {1, 1}, {2, 3}, {7, 3}, {5, 2}}) {
        f.make(6, &page, QRect(x, 5, 45, 45),
               {{"LineStyle", style}, {"LineWidth", width}, {"LineColor", kBlue}, {"FillColor", kPaleYellow}});
        f.make(17, &page, QRect(x, 55, 45, 30),
               {{"LineStyle", style}, {"LineWidth", width}, {"LineColor", kNavy}, {"FillColor", kYellow}});
        x += 50;
    }
    // Patterned, without fill, an ellipse, a rounded rectangle 16 high.
    f.make(6, &page, QRect(5, 90, 60, 35), {{"FillPattern", 3}, {"FillColor", kRed}, {"LineWidth", 1}});
    f.make(6, &page, QRect(70, 90, 60, 35), {{"FillPattern", 1}, {"LineWidth", 2}, {"LineColor", kRed}});
    f.make(17, &page, QRect(135, 90, 90, 16), {{"FillColor", kRed}, {"LineWidth", 1}});
    f.make(17, &page, QRect(135, 110, 90, 15), {{"FillPattern", 10}, {"FillColor", kBlue}, {"LineWidth", 0}});
    f.make(6, &page, QRect(230, 90, 12, 12), {{"FillColor", kBlack}, {"LineWidth", 0}});
}

void lines(ObjectFixture& f, QWidget& page)
{
    // Each line is made empty and given its extra properties, then its end points last.
    auto line = [&](QPoint a, QPoint b, Props extra) {
        TTavrinObj* o = f.make(7, &page, QRect(), {});
        for (const auto& [p, v] : extra)
            o->applyProperty(p, v);
        o->applyProperty("X1", a.x());
        o->applyProperty("Y1", a.y());
        o->applyProperty("X2", b.x());
        o->applyProperty("Y2", b.y());
    };
    // Widths 0 to 5, then the dash styles, the clear style (drawn solid).
    for (int w = 0; w <= 5; ++w)
        line({10, 10 + 10 * w}, {110, 10 + 10 * w}, {{"LineWidth", w}, {"LineColor", kBlue}});
    // The styles step by 8 from y 18 to 66, beside the widths, which step by 10 from y 10 to 60.
    for (int s = 1; s <= 7; ++s)
        line({120, 10 + 8 * s}, {220, 10 + 8 * s}, {{"LineStyle", s}, {"LineColor", kBlack}});
    // Slanted, vertical and horizontal arrows, at the start, the end, both.
    line({10, 80}, {90, 130}, {{"LineColor", kRed}, {"EndCaps", 512}});
    line({100, 130}, {100, 80}, {{"LineColor", kRed}, {"EndCaps", 1}});
    line({120, 90}, {210, 90}, {{"LineColor", kGreen}, {"LineWidth", 2}, {"EndCaps", 513}});
    line({210, 110}, {130, 140}, {{"LineColor", kNavy}, {"LineWidth", 3}, {"EndCaps", 513}});
    line({230, 20}, {230, 140}, {{"LineColor", kBlack}, {"EndCaps", 512}});
    line({250, 140}, {300, 20}, {{"LineColor", kBlue}, {"LineWidth", 4}, {"EndCaps", 1}});
}

// Each Points string starts with the count of points, then x,y pairs: 3 pairs follow the 3, 5
// follow the 5. Where points are given, the box passed is only 1 by 1.
void polygons(ObjectFixture& f, QWidget& page, const QString& image)
{
    f.make(5, &page, QRect(0, 60, 330, 15), {{"FillColor", kGreen}, {"LineWidth", 0}});
    f.make(23, &page, QRect(5, 5, 1, 1),
           {{"Points", QStringLiteral("3,0,0,80,0,40,70")}, {"FillColor", kYellow}, {"LineColor", kBlue}});
    f.make(23, &page, QRect(90, 5, 1, 1),
           {{"Points", QStringLiteral("5,30,0,60,22,48,58,12,58,0,22")},
            {"FillPattern", 4},
            {"FillColor", kRed},
            {"LineWidth", 3},
            {"LineStyle", 1},
            {"LineColor", kNavy}});
    // A star: the odd-even rule leaves its middle empty.
    f.make(23, &page, QRect(160, 5, 1, 1),
           {{"Points", QStringLiteral("5,35,0,56,66,0,25,70,25,14,66")}, {"FillColor", kBlue}, {"LineWidth", 0}});
    // The picture inside a path, and shaped by its own opaque pixels.
    f.make(23, &page, QRect(240, 5, 1, 1),
           {{"Points", QStringLiteral("3,0,0,40,0,0,40")}, {"ImageFile", image}, {"LineWidth", 1}, {"LineColor", kRed}});
    f.make(23, &page, QRect(285, 5, 1, 1),
           {{"ImageFile", image}, {"UseImageRgn", 1}, {"LineWidth", 2}, {"LineColor", kBlack}, {"Opacity", 128}});
    // Without points: its own box, without fill.
    f.make(23, &page, QRect(240, 80, 80, 40), {{"FillPattern", 1}, {"LineWidth", 2}, {"LineColor", kRed}});
}

// One golden comparison: the page size, the drawing mode, the two comparison limits and the
// function that draws and returns the image.
struct GoldenCase {
    const char* name;
    QSize size;
    DrawingMode mode;
    int tolerance;
    int maxOff;
    std::function<QImage(ObjectFixture&, TestPage&, const QString&)> build;
};

QImage grab(QWidget& page)
{
    return page.grab().toImage();
}

// The shape cases come in pairs, the same build under Smooth with limits 24 and 30 and under Plain
// with 0 and 0. The name serves as both the test's name and the golden image's name.
const GoldenCase kCases[] = {
    {"shapes_circles_smooth", {330, 130}, DrawingMode::Smooth, 24, 30,
     [](ObjectFixture& f, TestPage& page, const QString&) {
         circlesAndRoundRects(f, page);
         return grab(page);
     }},
    {"shapes_circles_plain", {330, 130}, DrawingMode::Plain, 0, 0,
     [](ObjectFixture& f, TestPage& page, const QString&) {
         circlesAndRoundRects(f, page);
         return grab(page);
     }},
    {"shapes_lines_smooth", {320, 150}, DrawingMode::Smooth, 24, 30,
     [](ObjectFixture& f, TestPage& page, const QString&) {
         lines(f, page);
         return grab(page);
     }},
    {"shapes_lines_plain", {320, 150}, DrawingMode::Plain, 0, 0,
     [](ObjectFixture& f, TestPage& page, const QString&) {
         lines(f, page);
         return grab(page);
     }},
    {"shapes_polygons_smooth", {330, 125}, DrawingMode::Smooth, 24, 30,
     [](ObjectFixture& f, TestPage& page, const QString& image) {
         polygons(f, page, image);
         return grab(page);
     }},
    {"shapes_polygons_plain", {330, 125}, DrawingMode::Plain, 0, 0,
     [](ObjectFixture& f, TestPage& page, const QString& image) {
         polygons(f, page, image);
         return grab(page);
     }},
    // One common step for all channels: the one with the largest
    // difference sets it.
    {"gradient_common_step", {160, 70}, DrawingMode::Smooth, 0, 0,
     [](ObjectFixture&, TestPage& page, const QString&) {
         QImage img(page.size(), QImage::Format_ARGB32);
         img.fill(Qt::white);
         QPainter p(&img);
         // The first gradient runs from black to 0x0080FF, where one channel differs by 255 and
         // another by 128, so the larger difference sets the common step.
         paintTwoColourGradient(p, QRect(0, 0, 160, 30), 0x00000000, 0x000080FF, GradientDirection::Horizontal);
         paintTwoColourGradient(p, QRect(0, 35, 160, 35), kYellow, kNavy, GradientDirection::Vertical);
         return img;
     }},
};

class ShapesGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ShapesGolden, MatchesGolden)
{
    const GoldenCase& c = GetParam();
    // The mode is set before the fixture and page are made and is restored when the test ends.
    ModeScope mode(c.mode);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = writeQuarters(dir);
    ObjectFixture f;
    // The image cache is given to the context so the polygons' ImageFile properties can load the
    // quarters picture.
    ImageCache images;
    f.context.setImages(&images);
    TestPage page(c.size);
    const QImage img = c.build(f, page, image);
    const GoldenResult r = compareWithGolden(img, QString::fromLatin1(c.name), c.tolerance, c.maxOff);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

// The generator names each instance after its case, so each golden image has its own test.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapesGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::test
