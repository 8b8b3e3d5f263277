// The arithmetic of printing: reading the size parameters, the fitting
// rule, the printed size of a picture and the header and footer codes.
#include <gtest/gtest.h>

#include "actions/print_values.h"

namespace tavrin::test {
namespace {

using namespace print_values;

TEST(PrintValues, ScaleKeepsOnlyDigitsAndMinus)
{
    const struct {
        const char* text;
        int scale;
    } cases[] = {
        {"50", 50},
        {"50%", 50},     // the percent sign is dropped
        {" 1 2 0 ", 120},  // so are blanks between digits
        {"-25", -25},    // fitting, as any scale of 0 or less
        {"", 0},
        {"abc", 0},
        {"5-5", 0},      // "5-5" is left and is no number
        {"99999999999", 0},  // beyond a whole number: 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(scalePercent(QString::fromUtf8(c.text)), c.scale) << c.text;
}

TEST(PrintValues, InchesTakeCommaOrPointAsTheDecimalSeparator)
{
    const struct {
        const char* text;
        double inches;
    } cases[] = {
        {"4", 4.0},     {"2.5", 2.5},         {"2,5", 2.5},   {"2,5 in", 2.5}, {"about 3.25\"", 3.25},
        {",5", 0.5},    {"1.5.7", 1.5},       {"", 0.0},      {"wide", 0.0},   {"-2", 0.0},  // negative counts as 0
        {"0", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(inches(QString::fromUtf8(c.text)), c.inches) << c.text;
}

TEST(PrintValues, FittingKeepsTheProportionsAndFillsOneEdge)
{
    const struct {
        QSize picture, area, fitted;
    } cases[] = {
        {{100, 50}, {1000, 1000}, {1000, 500}},  // small and wide: grows to the width
        {{640, 480}, {9000, 12000}, {9000, 6750}},
        {{50, 100}, {1000, 1000}, {500, 1000}},  // small and tall: grows to the height
        {{4000, 2000}, {1000, 1000}, {1000, 500}},  // large: shrinks
        {{1000, 1000}, {1000, 800}, {800, 800}},
        {{3, 1000}, {100, 100}, {1, 100}},      // too thin for a whole pixel: one pixel wide
        {{0, 10}, {100, 100}, QSize()},          // no picture, no area: nothing
        {{10, 10}, {0, 100}, QSize()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitInto(c.picture, c.area), c.fitted) << c.picture.width() << "x" << c.picture.height();
}

TEST(PrintValues, PrintedSizeFromInchesScaleOrFitting)
{
    const QSize dpi(600, 300);
    const QSize area(4800, 3000);
    const struct {
        PictureSize size;
        QSize printed;
        const char* why;
    } cases[] = {
        {{4, 0, 0}, {2400, 600}, "4 inches wide, 2 high from the proportions (2:1)"},
        {{0, 1, 0}, {1200, 300}, "1 inch high, 2 wide from the proportions"},
        {{1, 1, 0}, {600, 300}, "both sides given: the proportions are not kept"},
        {{-3, 0, 50}, {100, 50}, "negative inches count as 0: the scale decides"},
        {{0, 0, 150}, {300, 150}, "the scale in percent of the pixel size"},
        {{0, 0, 0}, {4800, 2400}, "no size: as large as the page allows"},
        {{0, 0, -20}, {4800, 2400}, "a negative scale fits too"},
        {{0.0001, 0, 0}, QSize(), "too small for one printer pixel: nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printedSize({200, 100}, c.size, dpi, area), c.printed) << c.why;
    EXPECT_TRUE(printedSize({0, 100}, {}, dpi, area).isEmpty());
    EXPECT_TRUE(printedSize({100, 0}, {1, 1, 0}, dpi, area).isEmpty());
}

TEST(PrintValues, CentredOnThePage)
{
    EXPECT_EQ(centred({100, 50}, QRect(0, 0, 301, 200)), QRect(100, 75, 100, 50));
    EXPECT_EQ(centred({300, 200}, QRect(10, 20, 300, 200)), QRect(10, 20, 300, 200));
}

TEST(PrintValues, HeaderAndFooterCodes)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(13, 5));
    const QLocale locale;
    const struct {
        const char* text;
        QString expanded;
    } cases[] = {
        {"Page &p of &n", QStringLiteral("Page 2 of 7")},
        {"&P/&N", QStringLiteral("2/7")},
        {"&f", QStringLiteral("notes.rtf")},
        {"&d &t", locale.toString(now.date(), QLocale::ShortFormat) + u' ' + locale.toString(now.time(), QLocale::ShortFormat)},
        {"A & B &x &", QStringLiteral("A & B &x &")},  // other "&"s stay as written
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandPageCodes(QString::fromUtf8(c.text), 2, 7, QStringLiteral("notes.rtf"), now), c.expanded)
            << c.text;
}

}  // namespace
}  // namespace tavrin::test
