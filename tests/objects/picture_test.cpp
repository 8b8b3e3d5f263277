// Pictures: golden images of every paint mode, the transparent colour (the
// automatic bottom-left pixel and a given colour), alpha, opacity and zoom,
// on source images made here; and the picture's rules: zoom and opacity
// bounds, fill kept opaque while scrolling or panning, the scroll box while
// the page is shown, zoom keeping the scrolled view, panning, clicks from the
// scroll box, files from variables and the image held in the cache.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <functional>

#include "description/object_properties.h"
#include "imaging/image_cache.h"
#include "object_fixture.h"
#include "objects/object_families.h"
#include "support/golden_image.h"

namespace tavrin::test {
namespace {

namespace P = property;

constexpr int kPicture = 4, kRect = 5;
constexpr quint32 kPaleYellow = 0x00C0FFFF, kNavy = 0x00800000, kGrey = 0x00C0C0C0, kRedBgr = 0x000000FF,
                  kAuto = 0x20000000;

// The source images, written to a temporary folder and read through one
// image cache.
struct Sources {
    QTemporaryDir dir;
    ImageCache cache;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    Sources()
    {
        // 20 x 14: white ground (its bottom-left pixel), a red block and a
        // blue bar, so every placement and cut is visible.
        QImage shapes(20, 14, QImage::Format_RGB32);
        shapes.fill(Qt::white);
        QPainter p(&shapes);
        p.fillRect(2, 2, 10, 8, QColor(255, 0, 0));
        p.fillRect(13, 0, 4, 14, QColor(0, 0, 255));
        p.fillRect(0, 12, 8, 2, QColor(0, 160, 0));
        p.fillRect(0, 13, 1, 1, Qt::white);
        p.end();
        shapes.save(path("shapes.png"));
        // 90 x 30: larger than the boxes below, in stripes.
        QImage wide(90, 30, QImage::Format_RGB32);
        QPainter w(&wide);
        for (int i = 0; i < 9; ++i)
            w.fillRect(i * 10, 0, 10, 30, i % 2 ? QColor(0, 128, 128) : QColor(255, 200, 0));
        w.end();
        wide.save(path("wide.png"));
        // 16 x 16 with alpha: a disc fading from opaque purple to clear.
        QImage alpha(16, 16, QImage::Format_ARGB32);
        alpha.fill(Qt::transparent);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int d2 = (x - 8) * (x - 8) + (y - 8) * (y - 8);
                if (d2 < 64)
                    alpha.setPixel(x, y, qRgba(128, 0, 160, 255 - d2 * 3));
            }
        alpha.save(path("alpha.png"));
    }
};

QImage grabPage(QWidget& page)
{
    return page.grab().toImage();
}

TTavrinPicture* picture(ObjectFixture& f, QWidget& page, QRect r, const QString& file, Props props = {})
{
    auto* o = static_cast<TTavrinPicture*>(f.make(kPicture, &page, r, props));
    o->applyProperty(P::ImageFile, file);
    return o;
}

// Striped rectangles behind a row, so see-through parts show.
void stripes(ObjectFixture& f, QWidget& page, QRect r)
{
    f.make(kRect, &page, r, {{"FillPattern", 6}, {"FillColor", kNavy}, {"LineWidth", 0}});
}

struct GoldenCase {
    const char* name;
    QSize size;
    std::function<void(ObjectFixture&, TestPage&, Sources&)> build;
};

const GoldenCase kGolden[] = {
    // The seven modes on the small image, then pAuto on the wide one.
    {"picture_modes",
     {8 * 52 + 4, 2 * 44 + 8},
     [](ObjectFixture& f, TestPage& page, Sources& s) {
         const Props base{{"FillColor", kPaleYellow}, {"LineColor", kNavy}};
         const QString shapes = s.path("shapes.png"), wide = s.path("wide.png");
         struct {
             int mode;
             bool centred;
             const QString& file;
         } const row[] = {{0, false, shapes}, {0, true, shapes}, {1, false, shapes}, {2, false, shapes},
                          {2, true, shapes},  {3, false, shapes}, {4, false, shapes}, {5, false, shapes}};
         for (int i = 0; i < 8; ++i) {
             auto* o = picture(f, page, QRect(4 + i * 52, 4, 48, 40), row[i].file, base);
             o->applyProperty(P::PaintMode, row[i].mode);
             o->applyProperty(P::Centered, row[i].centred);
         }
         // pAuto: the small image as pNormal, the wide one fitted; a picture
         // with a missing file shows its base drawing only.
         picture(f, page, QRect(4, 52, 48, 40), shapes, base)->applyProperty(P::PaintMode, 6);
         picture(f, page, QRect(56, 52, 48, 40), wide, base)->applyProperty(P::PaintMode, 6);
         auto* centred = picture(f, page, QRect(108, 52, 48, 40), wide, base);
         centred->applyProperty(P::PaintMode, 6);
         centred->applyProperty(P::Centered, true);
         picture(f, page, QRect(160, 52, 48, 40), s.path("nothere.png"), base);
         // pStretchAspect on a tall area, and a thick border shrinking the area.
         picture(f, page, QRect(212, 52, 24, 40), wide, base)->applyProperty(P::PaintMode, 2);
         auto* bordered = picture(f, page, QRect(240, 52, 48, 40), shapes, base);
         bordered->applyProperty(P::LineWidth, 4);
         bordered->applyProperty(P::PaintMode, 1);
     }},
    // The bottom-left pixel (white) and red made see-through, over stripes,
    // in the modes that take the transparent colour; the alpha image blended.
    {"picture_transparency",
     {6 * 52 + 4, 48},
     [](ObjectFixture& f, TestPage& page, Sources& s) {
         stripes(f, page, QRect(0, 0, 6 * 52 + 4, 48));
         const Props clear{{"FillPattern", 1}, {"LineWidth", 0}};
         const QString shapes = s.path("shapes.png");
         picture(f, page, QRect(4, 4, 48, 40), shapes, clear)->applyProperty(P::TransColor, kAuto);
         auto* red = picture(f, page, QRect(56, 4, 48, 40), shapes, clear);
         red->applyProperty(P::TransColor, kRedBgr);
         auto* stretched = picture(f, page, QRect(108, 4, 48, 40), shapes, clear);
         stretched->applyProperty(P::TransColor, kAuto);
         stretched->applyProperty(P::PaintMode, 1);
         auto* tiled = picture(f, page, QRect(160, 4, 48, 40), shapes, clear);
         tiled->applyProperty(P::TransColor, kAuto);
         tiled->applyProperty(P::PaintMode, 3);
         picture(f, page, QRect(212, 4, 48, 40), s.path("alpha.png"), clear);
         auto* alphaTiles = picture(f, page, QRect(264, 4, 48, 40), s.path("alpha.png"), clear);
         alphaTiles->applyProperty(P::PaintMode, 3);
     }},
    // Opacity in every kind of drawing: plain, stretched, tiled, with the
    // transparent colour and with alpha; 255 and above are opaque.
    {"picture_opacity",
     {6 * 52 + 4, 48},
     [](ObjectFixture& f, TestPage& page, Sources& s) {
         stripes(f, page, QRect(0, 0, 6 * 52 + 4, 48));
         const Props clear{{"FillPattern", 1}, {"LineWidth", 0}};
         const QString shapes = s.path("shapes.png");
         picture(f, page, QRect(4, 4, 48, 40), shapes, clear)->applyProperty(P::Opacity, 128);
         auto* stretched = picture(f, page, QRect(56, 4, 48, 40), shapes, clear);
         stretched->applyProperty(P::Opacity, 64);
         stretched->applyProperty(P::PaintMode, 1);
         auto* tiled = picture(f, page, QRect(108, 4, 48, 40), shapes, clear);
         tiled->applyProperty(P::Opacity, 96);
         tiled->applyProperty(P::PaintMode, 3);
         auto* keyed = picture(f, page, QRect(160, 4, 48, 40), shapes, clear);
         keyed->applyProperty(P::Opacity, 128);
         keyed->applyProperty(P::TransColor, kAuto);
         picture(f, page, QRect(212, 4, 48, 40), s.path("alpha.png"), clear)->applyProperty(P::Opacity, 128);
         picture(f, page, QRect(264, 4, 48, 40), shapes, clear)->applyProperty(P::Opacity, 300);
     }},
    // Zoom: 200 %, 50 %, 10 % (from 5), 200 % centred, tiles at 50 %,
    // and -150 counting as 150.
    {"picture_zoom",
     {6 * 52 + 4, 48},
     [](ObjectFixture& f, TestPage& page, Sources& s) {
         const Props base{{"FillColor", kGrey}, {"LineWidth", 0}};
         const QString shapes = s.path("shapes.png");
         const int zoom[] = {200, 50, 5, 200, 50, -150};
         for (int i = 0; i < 6; ++i) {
             auto* o = picture(f, page, QRect(4 + i * 52, 4, 48, 40), shapes, base);
             o->applyProperty(P::ZoomFactor, zoom[i]);
             if (i == 3)
                 o->applyProperty(P::Centered, true);
             if (i == 4)
                 o->applyProperty(P::PaintMode, 3);
         }
     }},
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

class PictureGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(PictureGolden, MatchesTheGoldenImage)
{
    const GoldenCase& c = GetParam();
    ObjectFixture f;
    Sources sources;
    f.context.setImages(&sources.cache);
    TestPage page(c.size);
    c.build(f, page, sources);
    const GoldenResult r = compareWithGolden(grabPage(page), QString::fromLatin1(c.name), 2, 0);
    EXPECT_TRUE(r.ok) << qPrintable(r.message);
}

INSTANTIATE_TEST_SUITE_P(Table, PictureGolden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

// --- rules ----------------------------------------------------------------------------

TEST(PictureFit, StepsTheWidthAsTheOriginalDoes)
{
    struct Case {
        QSize image, area, fitted;
    } const cases[] = {
        {{20, 14}, {48, 40}, {48, 34}},   // width-bound
        {{90, 30}, {24, 40}, {24, 8}},    // a wide image in a tall area
        {{10, 40}, {48, 20}, {5, 20}},    // height-bound
        {{3, 3}, {7, 7}, {7, 7}},         // grows past the image
        {{1, 1000}, {30000, 10}, {0, 0}}, // nothing fits but zero width: no endless steps
        {{0, 5}, {10, 10}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitAspect(c.image, c.area), c.fitted) << c.image.width() << "x" << c.image.height();
}

class PictureRules : public ::testing::Test {
protected:
    PictureRules() : page(QSize(300, 200))
    {
        f.context.setImages(&sources.cache);
        QImage big(200, 160, QImage::Format_RGB32);
        big.fill(Qt::darkCyan);
        big.save(sources.path("big.png"));
        page.show();
    }
    ObjectFixture f;
    Sources sources;
    TestPage page;
};

TEST_F(PictureRules, ZoomAndOpacityStayInTheirBounds)
{
    struct Case {
        const char* property;
        int given, kept;
    } const cases[] = {
        {P::ZoomFactor, 5, 10},   {P::ZoomFactor, -200, 200}, {P::ZoomFactor, 0, 10},
        {P::ZoomFactor, 150, 150}, {P::Opacity, 0, 1},        {P::Opacity, 300, 255},
        {P::Opacity, -5, 1},      {P::Opacity, 77, 77},
    };
    for (const auto& c : cases) {
        auto* o = picture(f, page, QRect(0, 0, 40, 40), sources.path("shapes.png"));
        o->applyProperty(c.property, c.given);
        EXPECT_EQ(o->value(c.property).toInt(), c.kept) << c.property << " " << c.given;
    }
    auto* o = picture(f, page, QRect(0, 0, 40, 40), sources.path("shapes.png"), {{"PaintMode", 2}});
    o->applyProperty(P::PaintMode, 7);  // not a mode: ignored
    EXPECT_EQ(o->paintMode(), TPicturePaintModes::pStretchAspect);
}

TEST_F(PictureRules, ScrollingAndPanningKeepTheFillOpaque)
{
    auto* panned = picture(f, page, QRect(0, 0, 40, 40), sources.path("shapes.png"), {{"MouseScrollable", true}});
    panned->applyProperty(P::FillPattern, 1);
    EXPECT_EQ(panned->fillPattern(), 0);
    EXPECT_FALSE(panned->isTransparent());
    panned->applyProperty(P::FillPattern, 5);
    panned->applyProperty(P::Transparent, true);
    EXPECT_FALSE(panned->transparent());
    EXPECT_EQ(panned->cursor().shape(), Qt::SizeAllCursor);
    // Switched on later: a hollow fill already set becomes solid.
    auto* later = picture(f, page, QRect(0, 0, 40, 40), sources.path("shapes.png"), {{"FillPattern", 1}});
    EXPECT_TRUE(later->isTransparent());
    later->applyProperty(P::ScrollBars, true);
    EXPECT_EQ(later->fillPattern(), 0);
    EXPECT_FALSE(later->isTransparent());
    // Neither: a hollow picture is transparent.
    auto* plain = picture(f, page, QRect(0, 0, 40, 40), sources.path("shapes.png"), {{"FillPattern", 1}});
    EXPECT_TRUE(plain->isTransparent());
}

TEST_F(PictureRules, TheScrollBoxLivesWhileThePageIsShownInNormalModeOnly)
{
    auto* normal = picture(f, page, QRect(0, 0, 100, 80), sources.path("big.png"), {{"ScrollBars", true}});
    auto* stretched =
        picture(f, page, QRect(110, 0, 100, 80), sources.path("big.png"), {{"ScrollBars", true}, {"PaintMode", 1}});
    EXPECT_EQ(normal->scrollBox(), nullptr);  // the page is not shown yet
    normal->notice(ObjectNotice::PageShown, QString());
    stretched->notice(ObjectNotice::PageShown, QString());
    ASSERT_NE(normal->scrollBox(), nullptr);
    EXPECT_EQ(stretched->scrollBox(), nullptr);
    EXPECT_EQ(normal->scrollBox()->horizontalScrollBar()->maximum() + normal->scrollBox()->viewport()->width(), 200);
    // A mode other than normal removes it; normal again brings it back.
    normal->applyProperty(P::PaintMode, 1);
    EXPECT_EQ(normal->scrollBox(), nullptr);
    normal->applyProperty(P::PaintMode, 0);
    ASSERT_NE(normal->scrollBox(), nullptr);
    normal->notice(ObjectNotice::PageLeave, QString());
    EXPECT_EQ(normal->scrollBox(), nullptr);
    EXPECT_FALSE(normal->showing());
}

TEST_F(PictureRules, TheScrollBoxShowsTheImageWithTheFillAroundIt)
{
    auto* o = picture(f, page, QRect(0, 0, 60, 50), sources.path("shapes.png"),
                      {{"ScrollBars", true}, {"FillColor", kPaleYellow}, {"LineColor", kNavy}});
    o->notice(ObjectNotice::PageShown, QString());
    ASSERT_NE(o->scrollBox(), nullptr);
    EXPECT_EQ(o->scrollBox()->horizontalScrollBar()->maximum(), 0);  // the image fits: nothing to scroll
    const QImage shown = o->grab().toImage();
    EXPECT_EQ(shown.pixel(1 + 3, 1 + 3), qRgb(255, 0, 0));                // the image at the corner
    EXPECT_EQ(shown.pixel(40, 30), colourFromValue(kPaleYellow).rgb());  // the fill beyond it
}

TEST_F(PictureRules, ZoomingAScrolledPictureKeepsTheImagePointAtTheCorner)
{
    auto* o = picture(f, page, QRect(0, 0, 100, 80), sources.path("big.png"), {{"ScrollBars", true}});
    o->notice(ObjectNotice::PageShown, QString());
    ASSERT_NE(o->scrollBox(), nullptr);
    o->scrollBox()->horizontalScrollBar()->setValue(30);
    o->scrollBox()->verticalScrollBar()->setValue(41);
    o->setZoomFactor(200);
    EXPECT_EQ(o->scrollBox()->horizontalScrollBar()->value(), 60);
    EXPECT_EQ(o->scrollBox()->verticalScrollBar()->value(), 82);
    EXPECT_EQ(o->scrollBox()->horizontalScrollBar()->maximum() + o->scrollBox()->viewport()->width(), 400);
    o->setZoomFactor(-150);  // PictureMagnify's magnitude: 150 %
    EXPECT_EQ(o->zoomFactor(), 150);
    EXPECT_EQ(o->scrollBox()->horizontalScrollBar()->value(), 45);
    EXPECT_EQ(o->scrollBox()->verticalScrollBar()->value(), 62);
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(PictureRules, PanningMovesTheImageWithinItsBounds)
{
    // 200 x 160 at 100 % in a 100 x 80 box with a 2-pixel border: at most
    // 200 + 4 - 100 = 104 left and 160 + 4 - 80 = 84 up.
    auto* o = picture(f, page, QRect(0, 0, 100, 80), sources.path("big.png"),
                      {{"MouseScrollable", true}, {"LineWidth", 2}});
    mouse(o, QEvent::MouseButtonPress, QPoint(50, 40));
    mouse(o, QEvent::MouseMove, QPoint(40, 35));
    EXPECT_EQ(o->panOffset(), QPoint(10, 5));
    mouse(o, QEvent::MouseMove, QPoint(60, 60));  // back past the start: stops at 0
    EXPECT_EQ(o->panOffset(), QPoint(0, 0));
    mouse(o, QEvent::MouseMove, QPoint(-500, -500));
    EXPECT_EQ(o->panOffset(), QPoint(104, 84));
    mouse(o, QEvent::MouseButtonRelease, QPoint(-500, -500));
    mouse(o, QEvent::MouseMove, QPoint(0, 0));  // no longer panning
    EXPECT_EQ(o->panOffset(), QPoint(104, 84));
    // A new file starts unpanned.
    o->applyProperty(P::ImageFile, sources.path("shapes.png"));
    o->resolve();
    EXPECT_EQ(o->panOffset(), QPoint(0, 0));
}

TEST_F(PictureRules, ClicksInTheScrollBoxAreThePicturesClicks)
{
    auto* o = picture(f, page, QRect(0, 0, 100, 80), sources.path("big.png"),
                      {{"ScrollBars", true}, {"ClickAction", "SetVar \"[Clicked]\" \"left\""},
                       {"RClickAction", "SetVar \"[Clicked]\" \"right\""}});
    o->notice(ObjectNotice::PageShown, QString());
    ASSERT_NE(o->scrollBox(), nullptr);
    QWidget* box = o->scrollBox()->widget();
    mouse(box, QEvent::MouseButtonPress, QPoint(5, 5));
    mouse(box, QEvent::MouseButtonRelease, QPoint(5, 5));
    f.settle();
    EXPECT_EQ(f.var("Clicked"), QStringLiteral("left"));
    mouse(box, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    mouse(box, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton);
    f.settle();
    EXPECT_EQ(f.var("Clicked"), QStringLiteral("right"));
}

TEST_F(PictureRules, DraggingInTheScrollBoxMovesBothScrollPositions)
{
    auto* o = picture(f, page, QRect(0, 0, 100, 80), sources.path("big.png"),
                      {{"ScrollBars", true}, {"MouseScrollable", true}});
    o->notice(ObjectNotice::PageShown, QString());
    ASSERT_NE(o->scrollBox(), nullptr);
    QWidget* box = o->scrollBox()->widget();
    // Points on the screen: the box moves under the pointer as it scrolls.
    const QPoint origin = o->scrollBox()->viewport()->mapToGlobal(QPoint(50, 40));
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(box->mapFromGlobal(global)), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
    };
    send(QEvent::MouseButtonPress, origin, Qt::LeftButton);
    send(QEvent::MouseMove, origin - QPoint(20, 15), Qt::LeftButton);
    EXPECT_EQ(o->scrollBox()->horizontalScrollBar()->value(), 20);
    EXPECT_EQ(o->scrollBox()->verticalScrollBar()->value(), 15);
    send(QEvent::MouseMove, origin - QPoint(25, 5), Qt::LeftButton);
    EXPECT_EQ(o->scrollBox()->horizontalScrollBar()->value(), 25);
    EXPECT_EQ(o->scrollBox()->verticalScrollBar()->value(), 5);
    send(QEvent::MouseButtonRelease, origin - QPoint(25, 5), Qt::NoButton);
    send(QEvent::MouseMove, origin, Qt::NoButton);  // released: no more scrolling
    EXPECT_EQ(o->scrollBox()->horizontalScrollBar()->value(), 25);
    EXPECT_EQ(o->scrollBox()->widget()->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(PictureRules, AFileFromAVariableIsResolvedAgainWhenItChanges)
{
    f.store.assignVariable(QStringLiteral("[Which]"), QStringLiteral("shapes"));
    auto* o = picture(f, page, QRect(0, 0, 40, 40), sources.dir.path() + QStringLiteral("/[Which].png"));
    EXPECT_EQ(o->imageWidth(), 20);
    EXPECT_TRUE(o->fileExists());
    f.store.assignVariable(QStringLiteral("[Which]"), QStringLiteral("big"));
    o->notice(ObjectNotice::VariableChanged, QStringLiteral("[WHICH]"));
    EXPECT_EQ(o->imageWidth(), 200);
    EXPECT_EQ(o->imageHeight(), 160);
    f.store.assignVariable(QStringLiteral("[Which]"), QStringLiteral("none"));
    o->notice(ObjectNotice::VariableChanged, QStringLiteral("[WHICH]"));
    EXPECT_FALSE(o->fileExists());
    EXPECT_EQ(o->imageWidth(), 0);
}

TEST_F(PictureRules, TheDrawnImageIsHeldInTheCacheUntilThePageIsLeft)
{
    const QString file = sources.path("shapes.png");
    auto* o = picture(f, page, QRect(0, 0, 40, 40), file);
    o->notice(ObjectNotice::PageShown, QString());
    o->repaint();
    EXPECT_TRUE(sources.cache.inUse(file));
    o->notice(ObjectNotice::PageLeave, QString());
    EXPECT_FALSE(sources.cache.inUse(file));
}

}  // namespace
}  // namespace tavrin::test
