// The transition effects as frame generators: every effect ends on the new
// picture and never paints outside its rectangle; the speed rules, pauses,
// dissolve patterns and the fall-backs to a plain copy.
#include <gtest/gtest.h>

#include <QtGui/QColor>
#include <QtGui/QPainter>

#include <random>
#include <set>

#include "hosts/effect_library.h"
#include "hosts/random_source.h"
#include "support/golden_image.h"
#include "window/transition_effects.h"

namespace tavrin {
namespace {

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(unsigned seed) : engine_(seed) {}
    quint64 below(quint64 range) override { return std::uniform_int_distribution<quint64>(0, range - 1)(engine_); }

private:
    std::mt19937_64 engine_;
};

// A picture in which neighbouring pixels differ, so a misplaced copy shows.
QImage pattern(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + seed * 50) & 255, (y * 11 + seed * 90) & 255, (x * y + seed) & 255));
    return image;
}

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

struct Play {
    QImage screen;
    std::vector<int> pauses;
    std::vector<QImage> frames;  // the rectangle after each frame
    bool outsideTouched = false;
    bool ended = false;
};

constexpr QRgb kOutside = 0xff123456;

// Plays `request` on a screen larger than its rectangle, filled outside it
// with one colour and inside with the old picture.
Play play(TransitionRequest request, EffectLibrary& plugins, unsigned seed = 1, bool keepFrames = false)
{
    Play result;
    const QSize screenSize(request.rect.right() + 9, request.rect.bottom() + 7);
    result.screen = filled(screenSize, kOutside);
    {
        QPainter painter(&result.screen);
        painter.drawImage(request.rect.topLeft(),
                          request.oldImage.isNull() ? filled(request.rect.size(), 0xff000000) : request.oldImage);
    }
    SeededRandom random(seed);
    auto frames = startTransition(request, plugins, random);
    for (int guard = 0; guard < 100000; ++guard) {
        const auto pause = frames->next(result.screen);
        if (!pause) {
            result.ended = true;
            break;
        }
        result.pauses.push_back(*pause);
        if (keepFrames)
            result.frames.push_back(result.screen.copy(request.rect));
        for (int y = 0; y < screenSize.height() && !result.outsideTouched; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(result.screen.constScanLine(y));
            for (int x = 0; x < screenSize.width(); ++x)
                if (row[x] != kOutside && !request.rect.contains(x, y)) {
                    result.outsideTouched = true;
                    break;
                }
        }
    }
    return result;
}

TransitionRequest request(const QString& effect, const QString& speed, QRect rect, int direction = 1)
{
    TransitionRequest r;
    r.effect = effect;
    r.speedText = speed;
    r.rect = rect;
    r.newImage = pattern(rect.size(), 2);
    r.oldImage = pattern(rect.size(), 5);
    r.direction = direction;
    return r;
}

std::vector<QString> allNames()
{
    std::vector<QString> names;
    for (int i = 0; i < kBuiltinEffectCount; ++i)
        names.push_back(builtinEffectName(BuiltinEffect(i)));
    return names;
}

TEST(TransitionEffects, EveryEffectEndsOnTheNewPictureAndStaysInsideItsRectangle)
{
    NullEffectLibrary none;
    // Odd sizes and offsets: the steps do not divide the rectangle evenly,
    // so the formulas that spill past the rectangle would show it.
    const QRect rects[] = {QRect(13, 9, 101, 67), QRect(5, 3, 64, 48), QRect(7, 11, 37, 150)};
    for (const QString& name : allNames())
        for (const QRect& rect : rects)
            for (const char* speed : {"0", "5", "10"})
                for (int direction : {1, -1}) {
                    const QString trace = name + QStringLiteral(" speed ") + QLatin1String(speed) +
                        QStringLiteral(" rect %1x%2 direction %3").arg(rect.width()).arg(rect.height()).arg(direction);
                    SCOPED_TRACE(trace.toStdString());
                    const TransitionRequest r = request(name, QLatin1String(speed), rect, direction);
                    const Play p = play(r, none);
                    EXPECT_TRUE(p.ended);
                    EXPECT_FALSE(p.outsideTouched);
                    EXPECT_EQ(p.screen.copy(rect), r.newImage);
                }
}

TEST(TransitionEffects, NamesCompareWithoutCaseAndSpeedsAreLimited)
{
    EXPECT_EQ(builtinEffect(QStringLiteral("wipe right")), BuiltinEffect::WipeRight);
    EXPECT_EQ(builtinEffect(QStringLiteral("PAGE TURN")), BuiltinEffect::PageTurn);
    EXPECT_EQ(builtinEffect(QStringLiteral("WipeRight")), std::nullopt);
    EXPECT_EQ(builtinEffect(QStringLiteral("None")), BuiltinEffect::None);

    const std::pair<const char*, int> speeds[] = {{"abc", 5}, {"", 5}, {"20", 10}, {"-3", 0}, {"7", 7}, {" 3 ", 3}};
    for (const auto& [text, speed] : speeds)
        EXPECT_EQ(effectSpeed(QLatin1String(text)), speed) << text;

    // A lower-case name plays the built-in effect, frame for frame.
    NullEffectLibrary none;
    const QRect rect(4, 4, 50, 30);
    const Play upper = play(request(QStringLiteral("Wipe Right"), QStringLiteral("4"), rect), none, 1, true);
    const Play lower = play(request(QStringLiteral("wipe right"), QStringLiteral("4"), rect), none, 1, true);
    EXPECT_GT(upper.frames.size(), 2u);
    EXPECT_EQ(upper.frames, lower.frames);
    EXPECT_EQ(upper.pauses, lower.pauses);
}

// Which pixels of the rectangle show the new picture (old black, new white).
std::vector<std::string> newPixels(const QImage& frame, int width, int height)
{
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += frame.pixel(x, y) == 0xffffffff ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(TransitionEffects, DissolvePatternsByteForByte)
{
    NullEffectLibrary none;
    TransitionRequest r;
    r.rect = QRect(3, 2, 8, 8);  // the pattern counts from the rectangle's corner
    r.oldImage = filled(r.rect.size(), 0xff000000);
    r.newImage = filled(r.rect.size(), 0xffffffff);
    r.speedText = QStringLiteral("2");

    r.effect = QStringLiteral("Dissolve");
    Play p = play(r, none, 1, true);
    ASSERT_EQ(p.pauses.size(), 9u);  // eight steps and the final copy
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.pauses[size_t(i)], 20);
    // Step 1: 77 in the second and sixth byte from the bottom.
    EXPECT_EQ(newPixels(p.frames[0], 8, 8),
              (std::vector<std::string>{"........", "#...#...", "........", "........", "........", "#...#...",
                                        "........", "........"}));
    // Step 4 (55 BB 55 EE ...) keeps what steps 1 to 3 took.
    EXPECT_EQ(newPixels(p.frames[3], 8, 8),
              (std::vector<std::string>{"...#...#", "#.#.#.#.", ".#...#..", "#.#.#.#.", "...#...#", "#.#.#.#.",
                                        ".#...#..", "#.#.#.#."}));
    EXPECT_EQ(newPixels(p.frames[7], 8, 8), std::vector<std::string>(8, "########"));

    r.effect = QStringLiteral("Block Dissolve");
    p = play(r, none, 1, true);
    // Step 1: 7F in the bottom row only.
    EXPECT_EQ(newPixels(p.frames[0], 8, 8),
              (std::vector<std::string>{"........", "........", "........", "........", "........", "........",
                                        "........", "#......."}));
    // Step 4: 0F in the four bottom rows.
    EXPECT_EQ(newPixels(p.frames[3], 8, 8),
              (std::vector<std::string>{"........", "........", "........", "........", "####....", "####....",
                                        "####....", "####...."}));
}

// The columns of the first frame that show the new picture.
int newColumns(const QImage& frame)
{
    int columns = 0;
    for (int x = 0; x < frame.width(); ++x)
        columns += frame.pixel(x, 0) == 0xffffffff;
    return columns;
}

TEST(TransitionEffects, SplitSpeedsMoveEachSideBySteps)
{
    NullEffectLibrary none;
    struct Case {
        const char* effect;
        const char* speed;
        int perSide;
    };
    const Case cases[] = {{"Split Horizontal", "10", 4}, {"Split Horizontal", "0", 9}, {"Split Horizontal", "5", 6},
                          {"Split Vertical", "10", 4},   {"Split Vertical", "0", 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + c.speed);
        const bool vertical = QLatin1String(c.effect).endsWith(QLatin1String("Vertical"));
        TransitionRequest r;
        r.rect = vertical ? QRect(0, 0, 40, 200) : QRect(0, 0, 200, 40);
        r.oldImage = filled(r.rect.size(), 0xff000000);
        r.newImage = filled(r.rect.size(), 0xffffffff);
        r.effect = QLatin1String(c.effect);
        r.speedText = QLatin1String(c.speed);
        Play p = play(r, none, 1, true);
        ASSERT_GE(p.frames.size(), 2u);
        const QImage first = vertical ? p.frames[0].transformed(QTransform().rotate(90)) : p.frames[0];
        EXPECT_EQ(newColumns(first), 2 * c.perSide);
        EXPECT_EQ(p.pauses[0], 2 * effectSpeed(QLatin1String(c.speed)));
    }
}

TEST(TransitionEffects, PausesFollowTheSpeed)
{
    NullEffectLibrary none;
    const QRect rect(0, 0, 120, 90);
    struct Case {
        const char* effect;
        int pause;  // after the first frame at speed 3
    };
    const Case cases[] = {{"Wipe Right", 5},  {"Wipe Up", 5},     {"Slide Up", 6},  {"Slide Left", 5},
                          {"Explode", 3},     {"Implode", 3},     {"Circle", 3},    {"Grow", 3},
                          {"Weave Vertical", 6}, {"Blocks", 4},   {"Checkerboard", 4}, {"Dissolve", 30},
                          {"Fade", 30},       {"Page Turn", 26}};
    for (const Case& c : cases) {
        const Play p = play(request(QLatin1String(c.effect), QStringLiteral("3"), rect), none);
        ASSERT_FALSE(p.pauses.empty()) << c.effect;
        EXPECT_EQ(p.pauses[0], c.pause) << c.effect;
    }
    // The page turn's pause shrinks by 2 ms a step, then grows again.
    const Play turn = play(request(QStringLiteral("Page Turn"), QStringLiteral("3"), rect), none);
    ASSERT_GE(turn.pauses.size(), 3u);
    EXPECT_EQ(turn.pauses[1], 24);
    EXPECT_EQ(turn.pauses[2], 22);
}

TEST(TransitionEffects, ArithmeticThatWouldDivideByZeroIsAPlainCopy)
{
    NullEffectLibrary none;
    // Lower than the step (k = 9 at speed 5), and a page turn narrower than
    // 2 x (speed + 10).
    const std::pair<const char*, QRect> cases[] = {{"Explode", QRect(2, 2, 80, 6)}, {"Implode", QRect(2, 2, 80, 6)},
                                                   {"Circle", QRect(2, 2, 80, 6)},  {"Grow", QRect(2, 2, 80, 6)},
                                                   {"Page Turn", QRect(2, 2, 29, 40)}};
    for (const auto& [effect, rect] : cases) {
        const TransitionRequest r = request(QLatin1String(effect), QStringLiteral("5"), rect);
        const Play p = play(r, none);
        EXPECT_TRUE(p.ended) << effect;
        EXPECT_EQ(p.pauses, std::vector<int>{0}) << effect;
        EXPECT_EQ(p.screen.copy(rect), r.newImage) << effect;
    }
    // An empty rectangle draws nothing.
    const Play empty = play(request(QStringLiteral("Wipe Left"), QStringLiteral("5"), QRect(3, 3, 0, 10)), none);
    EXPECT_TRUE(empty.pauses.empty());
}

TEST(TransitionEffects, BlocksRevealEveryCellOnceTenAtATime)
{
    NullEffectLibrary none;
    TransitionRequest r;
    r.rect = QRect(1, 1, 83, 41);  // 11 x 6 cells, the last ones partial
    r.oldImage = filled(r.rect.size(), 0xff000000);
    r.newImage = filled(r.rect.size(), 0xffffffff);
    r.effect = QStringLiteral("Blocks");
    r.speedText = QStringLiteral("5");
    for (unsigned seed : {1u, 2u, 99u}) {
        const Play p = play(r, none, seed, true);
        // 66 cells: six frames of ten once the count is down to a tenth,
        // the first frame of six, then the final copy.
        ASSERT_EQ(p.frames.size(), 8u);
        std::set<std::pair<int, int>> seen;
        for (size_t f = 0; f + 1 < p.frames.size(); ++f) {
            int revealed = 0;
            for (int cy = 0; cy < 6; ++cy)
                for (int cx = 0; cx < 11; ++cx)
                    if (p.frames[f].pixel(cx * 8, cy * 8) == 0xffffffff && !seen.count({cx, cy})) {
                        seen.insert({cx, cy});
                        ++revealed;
                    }
            EXPECT_EQ(revealed, f == 0 ? 6 : 10);
        }
        EXPECT_EQ(seen.size(), 66u);
        EXPECT_EQ(p.frames[p.frames.size() - 2], r.newImage);  // all cells shown before the final copy
    }
    // Another seed, another order.
    const Play a = play(r, none, 1, true), b = play(r, none, 2, true);
    EXPECT_NE(a.frames[0], b.frames[0]);
}

TEST(TransitionEffects, TransparentCopiesThroughItsClipRegionOnly)
{
    NullEffectLibrary none;
    TransitionRequest r = request(QStringLiteral("Transparent"), QString(), QRect(10, 10, 40, 30));
    r.clip = QRegion(QRect(0, 0, 30, 30));  // the rectangle's top-left part, and beyond it
    const Play p = play(r, none);
    EXPECT_FALSE(p.outsideTouched);
    const QImage shown = p.screen.copy(r.rect);
    EXPECT_EQ(shown.copy(0, 0, 20, 20), r.newImage.copy(0, 0, 20, 20));
    EXPECT_EQ(shown.copy(20, 0, 20, 30), r.oldImage.copy(20, 0, 20, 30));
}

// A plug-in library with one effect, "Stripes", that paints the share of
// the rectangle's columns given by the progress.
class StripesLibrary final : public EffectLibrary {
public:
    EffectPace pace(const QString& name, int speed) const override
    {
        if (name.compare(QLatin1String("stripes"), Qt::CaseInsensitive) != 0)
            return {};
        lastSpeed = speed;
        return {4, 7};
    }
    bool renderFrame(const QString& name, const EffectPictures& pictures, double progress, QImage& frame) override
    {
        progresses.push_back(progress);
        names.push_back(name);
        if (failAt >= 0 && int(progresses.size()) > failAt)
            return false;
        const int columns = int(pictures.newImage.width() * progress);
        QPainter painter(&frame);
        painter.drawImage(QRect(0, 0, columns, frame.height()), pictures.newImage, QRect(0, 0, columns, frame.height()));
        // What a careless plug-in would do: the frame is cut to the rectangle anyway.
        return true;
    }
    mutable int lastSpeed = -1;
    int failAt = -1;
    std::vector<double> progresses;
    std::vector<QString> names;
};

TEST(TransitionEffects, UnknownNamesGoToPluginEffectsElseAPlainCopy)
{
    StripesLibrary stripes;
    const QRect rect(6, 4, 40, 20);
    Play p = play(request(QStringLiteral("STRIPES"), QStringLiteral("8"), rect), stripes, 1, true);
    EXPECT_EQ(stripes.lastSpeed, 8);
    EXPECT_EQ(stripes.progresses, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(p.pauses, (std::vector<int>{7, 7, 7, 7, 0}));
    EXPECT_FALSE(p.outsideTouched);
    const TransitionRequest r = request(QStringLiteral("STRIPES"), QStringLiteral("8"), rect);
    EXPECT_EQ(p.frames[1].copy(0, 0, 20, 20), r.newImage.copy(0, 0, 20, 20));
    EXPECT_EQ(p.frames[1].copy(20, 0, 20, 20), r.oldImage.copy(20, 0, 20, 20));

    // A plug-in that fails ends the play with the plain copy.
    StripesLibrary failing;
    failing.failAt = 1;
    p = play(r, failing);
    EXPECT_EQ(failing.progresses.size(), 2u);
    EXPECT_EQ(p.screen.copy(rect), r.newImage);

    // A name nobody knows is one plain copy.
    p = play(request(QStringLiteral("Swirl"), QStringLiteral("8"), rect), stripes);
    EXPECT_EQ(p.pauses, std::vector<int>{0});
}

TEST(TransitionEffects, MiddleFramesMatchTheirGoldenImages)
{
    NullEffectLibrary none;
    const QRect rect(0, 0, 96, 64);
    struct Case {
        const char* effect;
        int direction;
        const char* golden;
    };
    const Case cases[] = {
        {"Circle", 1, "effect_circle"},       {"Page Turn", 1, "effect_page_turn"},
        {"Page Turn", -1, "effect_page_turn_back"}, {"Slide Up", 1, "effect_slide_up"},
        {"Slide Right", 1, "effect_slide_right"},   {"Weave Horizontal", 1, "effect_weave_horizontal"},
        {"Implode", 1, "effect_implode"},     {"Grow", 1, "effect_grow"},
        {"Blocks", 1, "effect_blocks"},       {"Checkerboard", 1, "effect_checkerboard"},
        {"Fade", 1, "effect_fade"},           {"Explode", 1, "effect_explode"},
    };
    for (const Case& c : cases) {
        TransitionRequest r = request(QLatin1String(c.effect), QStringLiteral("5"), rect, c.direction);
        const Play p = play(r, none, 7, true);
        ASSERT_GE(p.frames.size(), 3u) << c.effect;
        const QImage middle = p.frames[p.frames.size() / 2];
        const test::GoldenResult result = test::compareWithGolden(middle, QLatin1String(c.golden), 2, 0);
        EXPECT_TRUE(result.ok) << c.effect << ": " << result.message.toStdString();
    }
}

}  // namespace
}  // namespace tavrin
