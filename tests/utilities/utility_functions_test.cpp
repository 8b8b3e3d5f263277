/*
 * Tests the plain helpers behind the utility actions on fixed inputs, with no interpreter
 * involved: glide paths, date and number conversion with an explicit today, integer reading,
 * environment lookup and the system random source.
 */
#include <gtest/gtest.h>

#include "actions/utility_functions.h"
#include "hosts/random_source.h"

namespace tavrin::test {
namespace {

TEST(GlidePath, LongerAxisMovesEightPixelsAStepAndNoStepPassesTheTarget)
{
    struct Case {
        QPoint from, to;
        std::vector<QPoint> path;
    };
    // The step count is the longer axis divided by 8, rounded up. Each step moves the longer axis
    // by 8 and the shorter one in proportion, and the last step lands on the target: (20,10) to
    // (0,0) takes 3 steps, with x falling 8 and y falling 4 each time. Equal points give an empty
    // path.
    const Case cases[] = {
        {{10, 10}, {10, 10}, {}},
        {{0, 0}, {3, 0}, {{3, 0}}},
        {{0, 0}, {20, 0}, {{8, 0}, {16, 0}, {20, 0}}},
        {{0, 0}, {0, -16}, {{0, -8}, {0, -16}}},
        {{0, 0}, {16, 4}, {{8, 2}, {16, 4}}},
        {{20, 10}, {0, 0}, {{12, 6}, {4, 2}, {0, 0}}},
        {{0, 0}, {17, 17}, {{8, 8}, {16, 16}, {17, 17}}},
    };
    for (const Case& c : cases) {
        const std::vector<QPoint> path = glidePath(c.from, c.to);
        EXPECT_EQ(path, c.path) << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
    }
}

TEST(GlidePath, AlwaysEndsAtTheTargetOnLongDiagonals)
{
    const QPoint from(3, 900);
    const QPoint to(1917, 7);
    const std::vector<QPoint> path = glidePath(from, to);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), to);
    // The x span is 1914, so at 8 a step at most 1914/8 + 2 = 241 points may appear. On the way x
    // must never fall and y must never rise.
    EXPECT_LE(path.size(), size_t(1914 / 8 + 2));
    QPoint previous = from;
    for (const QPoint& p : path) {
        EXPECT_LE(std::abs(p.x() - previous.x()), 8);
        EXPECT_GE(p.x(), previous.x());
        EXPECT_LE(p.y(), previous.y());
        previous = p;
    }
}

TEST(DateToNumber, ReadsTheOrderItIsGiven)
{
    const DateSettings english = DateSettings::english();
    // today fills in missing years and two-digit ones, so "1/2" and "1/2/24" both land on 2
    // January 2024, serial 45293.
    const QDate today(2024, 6, 15);
    struct Case {
        const char* text;
        const char* order;
        const char* result;
    };
    const Case cases[] = {
        {"12/31/1999", "mdy", "36525"},
        {"12/31/1999", "dmy", "Error"},
        {"31/12/1999", "dmy", "36525"},
        {"1/1/2000", "Default", "36526"},
        {"2000-01-01", "ymd", "36526"},
        {"2000\\1\\1", "E", "36526"},
        {"1-1-2000", "xyz", "Error"},  // its first order letter is y: year first
        {"12/30/1899", "M", "0"},
        {"2/29/2001", "mdy", "Error"},
        {"1/2", "mdy", "45293"},     // the current year
        {"1/2/24", "mdy", "45293"},  // two digits: this century
        {"", "mdy", "Error"},
        {"tomorrow", "mdy", "Error"},
        {"1/1/2000 junk", "mdy", "Error"},
    };
    for (const Case& c : cases) {
        const QString expected = QString::fromLatin1(c.result);
        EXPECT_EQ(dateToNumberText(QString::fromLatin1(c.text), QString::fromLatin1(c.order), english, today), expected)
            << c.text << " " << c.order;
    }
}

TEST(NumberToDate, FormatsWithTheDatePatterns)
{
    const DateSettings english = DateSettings::english();
    struct Case {
        qint64 day;
        const char* format;
        const char* result;
    };
    // Day 0 is 1899-12-30 and -693593 is 1 January of year 1, the lowest that formats. One day
    // earlier, or a far-future day, gives "Error".
    const Case cases[] = {
        {36526, "yyyy-mm-dd", "2000-01-01"},
        {36526, "Default", "1/1/2000"},
        {36525, "dddd d mmmm yy", "Friday 31 December 99"},
        {36526, "ddd, mmm d", "Sat, Jan 1"},
        {36526, "d/m/yyyy", "1/1/2000"},
        {36526, "'day' d", "day 1"},
        {0, "yyyy-mm-dd", "1899-12-30"},
        {-693593, "yyyy-mm-dd", "0001-01-01"},
        {-693594, "yyyy-mm-dd", "Error"},
        {99999999, "yyyy", "Error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberToDateText(c.day, QString::fromLatin1(c.format), english), QString::fromUtf8(c.result))
            << c.day << " " << c.format;
}

TEST(NumberToDate, TheLocaleSeparatorStandsForTheSlash)
{
    DateSettings german = DateSettings::english();
    german.dateSeparator = u'.';
    // The separator '.' replaces each '/' in the pattern, while reading still accepts '-' between
    // the parts.
    EXPECT_EQ(numberToDateText(36526, QStringLiteral("dd/mm/yyyy"), german), QStringLiteral("01.01.2000"));
    EXPECT_EQ(dateToNumberText(QStringLiteral("01-01-2000"), QStringLiteral("dmy"), german, QDate(2024, 1, 1)),
              QStringLiteral("36526"));
}

TEST(ReadInteger, AcceptsIntegersOnly)
{
    // Blanks around the number are trimmed. Fractions, letters and empty text give no value.
    EXPECT_EQ(readInteger(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(readInteger(QStringLiteral("-7")), -7);
    EXPECT_FALSE(readInteger(QStringLiteral("4.5")));
    EXPECT_FALSE(readInteger(QStringLiteral("x")));
    EXPECT_FALSE(readInteger(QString()));
}

TEST(EnvironmentValue, OnlyForNamesWithPercentMarks)
{
    qputenv("TAVRIN_UTILITY_TEST", "here");
    // A trailing percent mark alone is enough. An unset name gives empty text, while a name with
    // no percent mark gives no value at all.
    EXPECT_EQ(environmentValue(QStringLiteral("%TAVRIN_UTILITY_TEST%")), QStringLiteral("here"));
    EXPECT_EQ(environmentValue(QStringLiteral("TAVRIN_UTILITY_TEST%")), QStringLiteral("here"));
    EXPECT_EQ(environmentValue(QStringLiteral("%TAVRIN_NOT_SET_ANYWHERE%")), QString());
    EXPECT_FALSE(environmentValue(QStringLiteral("TAVRIN_UTILITY_TEST")));
}

TEST(SystemRandomSource, StaysInItsRangeAndReachesBothEnds)
{
    SystemRandomSource random;
    bool seen[3] = {false, false, false};
    // 300 draws of below(3) must each stay under 3 and together hit 0, 1 and 2. below(1) can only
    // give 0.
    for (int i = 0; i < 300; ++i) {
        const quint64 value = random.below(3);
        ASSERT_LT(value, 3u);
        seen[value] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(random.below(1), 0u);
}

}  // namespace
}  // namespace tavrin::test
