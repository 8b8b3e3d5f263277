/*
 * Tests the date text helpers directly: formatDateTime against a fixed moment, separators and
 * names taken from DateSettings, the order read from a format, readDate against a fixed today,
 * serial day numbers, and settings built from a QLocale.
 */
#include "variables/date_text.h"

#include <gtest/gtest.h>
#include "qstring_print.h"

using namespace tavrin;

namespace {
const DateSettings english = DateSettings::english();
// Every reading case that has no year takes 2026 from this date.
const QDate today(2026, 6, 15);
}  // namespace

TEST(DateText, FormatPatterns)
{
    // A Friday at 15:07:09.042 in December, so the 12-hour cases show 3 PM and "zzz" shows 042.
    // "ddddd" gives the short date, "dddddd" the long one and "c" the date and the time. Text in
    // single or double quotes is copied as it stands.
    const QDateTime moment(QDate(2008, 12, 5), QTime(15, 7, 9, 42));
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"d/m/yyyy", "5/12/2008"},
        {"dd-mm-yy", "05-12-08"},
        {"yyyy-mm-dd", "2008-12-05"},
        {"ddd dddd", "Fri Friday"},
        {"mmm mmmm", "Dec December"},
        {"ddddd", "12/5/2008"},
        {"dddddd", "Friday, December 5, 2008"},
        {"h:nn:ss ampm", "3:07:09 PM"},
        {"h:nn:ss", "15:07:09"},
        {"hh:mm", "15:07"},  // m after h is minutes
        {"h am/pm", "3 pm"},
        {"h A/P", "3 P"},
        {"zzz", "042"},
        {"'d' \"m\" d", "d m 5"},
        {"c", "12/5/2008 3:07:09 PM"},
        {"'Year:' yyyy!", "Year: 2008!"},
        {"Year", "08ear"},  // every pattern letter counts, as on Windows
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(QString::fromLatin1(c.pattern), moment, english), QString::fromLatin1(c.text))
            << c.pattern;
}

TEST(DateText, MidnightAndMorning)
{
    const QDateTime midnight(QDate(2000, 1, 1), QTime(0, 0));
    // At midnight "c" drops the time entirely, while hour 0 in the 12-hour form reads 12.
    EXPECT_EQ(formatDateTime(u"c", midnight, english), u"1/1/2000");
    EXPECT_EQ(formatDateTime(u"h:nn ampm", midnight, english), u"12:00 AM");
}

TEST(DateText, SeparatorsAndNamesFromSettings)
{
    DateSettings german = english;
    german.dateSeparator = u'.';
    german.longMonthNames = QStringList{"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    const QDateTime moment(QDate(2024, 3, 1), QTime(9, 0));
    // Only the separator and the long month names differ from english: each '/' in the pattern
    // becomes '.', and "mmmm" picks the third name.
    EXPECT_EQ(formatDateTime(u"d/m/yyyy", moment, german), u"1.3.2024");
    EXPECT_EQ(formatDateTime(u"mmmm", moment, german), QStringLiteral("März"));
}

TEST(DateText, OrderFromFormat)
{
    // The first d, m or y letter decides the order, and "E" gives year first. Text with neither,
    // such as empty text or digits only, falls back to month first.
    struct Case {
        const char* format;
        DateOrder order;
    } cases[] = {
        {"mdy", DateOrder::MonthDayYear},        {"dmy", DateOrder::DayMonthYear}, {"ymd", DateOrder::YearMonthDay},
        {"E", DateOrder::YearMonthDay},          {"", DateOrder::MonthDayYear},    {"xyz", DateOrder::YearMonthDay},
        {"dd/mm/yyyy", DateOrder::DayMonthYear}, {"12", DateOrder::MonthDayYear},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateOrderFromFormat(QString::fromLatin1(c.format)), c.order) << c.format;
}

TEST(DateText, Reading)
{
    // Two-digit years stay in today's century, so "99" becomes 2099. Parts may be split by '/',
    // '-' or a backslash and surrounded by blanks. A single number, a fourth part, trailing
    // letters or a five-digit year do not read.
    struct Case {
        const char* text;
        DateOrder order;
        QDate date;  // invalid: does not read
    } cases[] = {
        {"12/31/1999", DateOrder::MonthDayYear, QDate(1999, 12, 31)},
        {"12/31/1999", DateOrder::DayMonthYear, QDate()},
        {"31-12-1999", DateOrder::DayMonthYear, QDate(1999, 12, 31)},
        {"2008\\12\\25", DateOrder::YearMonthDay, QDate(2008, 12, 25)},
        {"12/25/08", DateOrder::MonthDayYear, QDate(2008, 12, 25)},  // current century
        {"12/25/99", DateOrder::MonthDayYear, QDate(2099, 12, 25)},  // window 0
        {"3/4", DateOrder::MonthDayYear, QDate(2026, 3, 4)},         // current year
        {"3/4", DateOrder::DayMonthYear, QDate(2026, 4, 3)},
        {" 1/2/2003 ", DateOrder::MonthDayYear, QDate(2003, 1, 2)},
        {"2/30/2003", DateOrder::MonthDayYear, QDate()},
        {"12", DateOrder::MonthDayYear, QDate()},
        {"", DateOrder::MonthDayYear, QDate()},
        {"1/2/3/4", DateOrder::MonthDayYear, QDate()},
        {"1/2/2003x", DateOrder::MonthDayYear, QDate()},
        {"a/b/c", DateOrder::MonthDayYear, QDate()},
        {"1/2/12345", DateOrder::MonthDayYear, QDate()},
    };
    for (const auto& c : cases) {
        const auto r = readDate(QString::fromLatin1(c.text), c.order, english, today);
        EXPECT_EQ(r.has_value(), c.date.isValid()) << c.text;
        if (r && c.date.isValid()) {
            EXPECT_EQ(*r, c.date) << c.text;
        }
    }
}

TEST(DateText, SerialDays)
{
    // Serial days count from 1899-12-30 as 0, so 2000-01-01 is 36526 and earlier dates go
    // negative. Serials far outside the calendar give an invalid date.
    EXPECT_EQ(serialDay(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(serialDay(QDate(2000, 1, 1)), 36526);
    EXPECT_EQ(serialDay(QDate(1999, 12, 31)), 36525);
    EXPECT_EQ(dateFromSerial(36526), QDate(2000, 1, 1));
    EXPECT_EQ(dateFromSerial(-1), QDate(1899, 12, 29));
    EXPECT_FALSE(dateFromSerial(3000000).isValid());
    EXPECT_FALSE(dateFromSerial(-700000).isValid());
    EXPECT_EQ(formatDate(u"yyyy-mm-dd", dateFromSerial(36526), english), u"2000-01-01");
}

TEST(DateText, SettingsFromLocale)
{
    const DateSettings german = DateSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.dateSeparator, u'.');
    EXPECT_EQ(shortDateOrder(german), DateOrder::DayMonthYear);
    EXPECT_EQ(german.longMonthNames.value(2), QStringLiteral("März"));
    // Only the first six characters are compared: the day and the month with their separators.
    EXPECT_EQ(formatDate(german.shortDateFormat, QDate(2024, 3, 1), german).left(6), "01.03.");
    const DateSettings us = DateSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(shortDateOrder(us), DateOrder::MonthDayYear);
    EXPECT_EQ(us.dateSeparator, u'/');
}
