// Golden images of object painting: borders and their styles in both
// drawing modes, fills, the built-in patterns, gradients, transparent
// objects over the page and over other objects, and painting an object with
// its children into another surface.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <functional>

#include "object_fixture.h"
#include "objects/object_painting.h"
#include "objects/repositor.h"
#include "objects/tavrin_obj.h"
#include "support/golden_image.h"

namespace tavrin::test {
namespace {

constexpr quint32 kBlue = 0x00FF0000, kRed = 0x000000FF, kYellow = 0x0000FFFF, kPaleYellow = 0x00C0FFFF,
                  kGreen = 0x00008000, kNavy = 0x00800000, kWhite = 0x00FFFFFF, kGrey = 0x00C0C0C0;

class DrawingModeScope {
public:
    explicit DrawingModeScope(DrawingMode m) : saved_(drawingMode()) { setDrawingMode(m); }
    ~DrawingModeScope() { setDrawingMode(saved_); }

private:
    DrawingMode saved_;
};

QImage grabPage(QWidget& page)
{
    return page.grab().toImage();
}

void borders(ObjectFixture& f, QWidget& page)
{
    // Styles 0 to 7 with widths 1 and 3, and the raised style with width 0.
    for (int style = 0; style <= 7; ++style) {
        for (int row = 0; row < 2; ++row)
            f.make(5, &page, QRect(6 + style * 34, 6 + row * 50, 30, 42),
                   {{"LineStyle", style},
                    {"LineWidth", row == 0 ? 1 : 3},
                    {"LineColor", kBlue},
                    {"FillColor", kPaleYellow}});
    }
    f.make(5, &page, QRect(6, 106, 30, 30), {{"LineStyle", 5}, {"LineWidth", 0}, {"FillColor", kPaleYellow}});
    f.make(5, &page, QRect(40, 106, 60, 30),
           {{"LineStyle", 6}, {"LineWidth", 5}, {"LineColor", kNavy}, {"FillColor", kGrey}});
    f.make(5, &page, QRect(104, 106, 60, 30),
           {{"LineStyle", 1}, {"LineWidth", 4}, {"LineColor", kRed}, {"FillColor", kWhite}});
}

struct GoldenCase {
    const char* name;
    QSize size;
    DrawingMode mode;
    int tolerance;
    int maxOff;
    std::function<QImage(ObjectFixture&, TestPage&)> build;
};

const GoldenCase kCases[] = {
    {"borders_smooth",
     {280, 145},
     DrawingMode::Smooth,
     0,
     0,
     [](ObjectFixture& f, TestPage& page) {
         borders(f, page);
         return grabPage(page);
     }},
    // Plain mode: wide dashes are solid, 3-D frames have no mixed corners.
    {"borders_plain",
     {280, 145},
     DrawingMode::Plain,
     0,
     0,
     [](ObjectFixture& f, TestPage& page) {
         borders(f, page);
         return grabPage(page);
     }},
    {"fills",
     {250, 60},
     DrawingMode::Smooth,
     0,
     0,
     [](ObjectFixture& f, TestPage& page) {
         f.make(5, &page, QRect(5, 5, 50, 50), {{"FillColor", kRed}});
         f.make(5, &page, QRect(60, 5, 50, 50), {});  // the default fill: the button face
         f.make(5, &page, QRect(115, 5, 50, 50), {{"FillColor", 0xFF00000D}, {"LineWidth", 0}});  // system colour 13
         // No fill: the green object below shows through the middle.
         f.make(5, &page, QRect(170, 5, 75, 50), {{"FillColor", kGreen}});
         f.make(5, &page, QRect(180, 15, 55, 30), {{"FillPattern", 1}, {"LineWidth", 2}, {"LineColor", kBlue}});
         return grabPage(page);
     }},
    {"patterns",
     {8 * 28 + 4, 6 * 28 + 4},
     DrawingMode::Smooth,
     0,
     0,
     [](ObjectFixture& f, TestPage& page) {
         for (int n = kFirstPattern; n <= kLastPattern; ++n) {
             const int i = n - kFirstPattern;
             f.make(5, &page, QRect(4 + (i % 8) * 28, 4 + (i / 8) * 28, 24, 24),
                    {{"FillPattern", n}, {"FillColor", kNavy}, {"LineWidth", 0}});
         }
         return grabPage(page);
     }},
    // Transparent pattern background over a striped object: the stripes show
    // between the ink pixels; the opaque one has white there.
    {"patterns_transparent",
     {170, 70},
     DrawingMode::Smooth,
     0,
     0,
     [](ObjectFixture& f, TestPage& page) {
         f.make(5, &page, QRect(5, 5, 160, 30), {{"FillColor", kYellow}, {"LineWidth", 0}});
         f.make(5, &page, QRect(5, 35, 160, 30), {{"FillColor", kRed}, {"LineWidth", 0}});
         f.make(5, &page, QRect(15, 10, 60, 50), {{"FillPattern", 3}, {"Transparent", true}, {"FillColor", kBlue}});
         f.make(5, &page, QRect(95, 10, 60, 50), {{"FillPattern", 10}, {"Transparent", false}, {"FillColor", kBlue}});
         return grabPage(page);
     }},
    {"gradients",
     {200, 100},
     DrawingMode::Smooth,
     0,
     0,
     [](ObjectFixture& f, TestPage& page) {
         page.gradient = true;
         page.colour = kBlue;
         page.gradientEnd = kYellow;
         page.verticalGradient = false;
         // The page's gradient shows through a frame without fill and
         // between the ink of a transparent pattern.
         f.make(5, &page, QRect(10, 10, 80, 80), {{"FillPattern", 1}, {"LineWidth", 3}, {"LineColor", kRed}});
         f.make(5, &page, QRect(110, 10, 80, 80),
                {{"FillPattern", 6}, {"Transparent", true}, {"FillColor", kWhite}, {"LineWidth", 0}});
         return grabPage(page);
     }},
    {"gradient_strips",
     {120, 60},
     DrawingMode::Smooth,
     0,
     0,
     [](ObjectFixture&, TestPage& page) {
         QImage img(page.size(), QImage::Format_ARGB32);
         img.fill(Qt::white);
         QPainter p(&img);
         paintTwoColourGradient(p, QRect(0, 0, 120, 28), 0x00000000, kRed, GradientDirection::Horizontal);
         paintTwoColourGradient(p, QRect(0, 30, 120, 30), kGreen, 0x00FFFF00, GradientDirection::Vertical);
         return img;
     }},
    {"transparency_over_objects",
     {220, 110},
     DrawingMode::Smooth,
     24,
     40,
     [](ObjectFixture& f, TestPage& page) {
         f.make(5, &page, QRect(10, 10, 120, 60), {{"FillColor", kRed}});
         // A circle and a rounded rectangle are transparent around their shape.
         f.make(6, &page, QRect(80, 30, 70, 70), {{"FillColor", kYellow}, {"LineWidth", 2}});
         f.make(17, &page, QRect(150, 10, 60, 40), {{"FillColor", kGreen}, {"LineWidth", 1}});
         // A group draws nothing: only its object is seen.
         TTavrinObj* group = f.make(20, &page, QRect(20, 60, 60, 45), {{"FillColor", kBlue}});
         f.make(5, group, QRect(10, 5, 30, 20), {{"FillColor", kBlue}});
         // A check box over the red rectangle keeps it visible around its caption.
         f.make(12, &page, QRect(15, 20, 90, 20), {{"Txt", QStringLiteral("Check ^me")}});
         return grabPage(page);
     }},
    // PaintTo: a container with its objects painted into an image at an offset.
    {"paint_to",
     {120, 90},
     DrawingMode::Smooth,
     0,
     0,
     [](ObjectFixture& f, TestPage& page) {
         auto* box = static_cast<TTavrinContainer*>(f.make(
             21, &page, QRect(0, 0, 100, 70), {{"FillColor", kPaleYellow}, {"LineWidth", 2}, {"LineColor", kNavy}}));
         f.make(5, box, QRect(10, 10, 40, 30), {{"FillColor", kRed}});
         f.make(5, box, QRect(60, 40, 60, 60), {{"FillPattern", 4}, {"FillColor", kBlue}});  // clipped by the container
         QImage img(page.size(), QImage::Format_ARGB32);
         img.fill(QColor(0x80, 0x80, 0x80));
         QPainter p(&img);
         box->paintTo(p, 10, 15);
         return img;
     }},
};

class PaintingGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PaintingGolden, MatchesGolden)
{
    const GoldenCase& c = GetParam();
    DrawingModeScope mode(c.mode);
    ObjectFixture f;
    TestPage page(c.size);
    const QImage img = c.build(f, page);
    const GoldenResult r = compareWithGolden(img, QString::fromLatin1(c.name), c.tolerance, c.maxOff);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Objects, PaintingGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

TEST(GoldenHarness, MismatchFailsAndWritesTheActualImageAndADiff)
{
    QImage golden(QStringLiteral(TAVRIN_GOLDEN_DIR "/fills.png"));
    ASSERT_FALSE(golden.isNull());
    QImage changed = golden.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 5; ++x)
        changed.setPixel(x, 0, qRgb(255, 0, 255));
    const QString out = QStringLiteral(TAVRIN_GOLDEN_OUT "/fills");
    QFile::remove(out + QStringLiteral(".actual.png"));
    QFile::remove(out + QStringLiteral(".diff.png"));
    const GoldenResult r = compareWithGolden(changed, QStringLiteral("fills"), 10, 4);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("5 pixels"))) << r.message.toStdString();
    EXPECT_TRUE(QFile::exists(out + QStringLiteral(".actual.png")));
    const QImage diff(out + QStringLiteral(".diff.png"));
    ASSERT_FALSE(diff.isNull());
    EXPECT_EQ(diff.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_NE(diff.pixel(6, 0), qRgb(255, 0, 0));
    // Within the allowance it passes.
    EXPECT_TRUE(compareWithGolden(changed, QStringLiteral("fills"), 10, 5).ok);
}

}  // namespace
}  // namespace tavrin::test
