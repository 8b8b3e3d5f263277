/*
 * Formats dates and times with Windows-style patterns, reads short date text back into a QDate,
 * and converts between dates and serial day numbers. Formatter walks a pattern one run of letters
 * at a time and appends text to its buffer. The shortcuts "c", "ddddd", "dddddd", "t" and "tt"
 * recurse into the formats held in DateSettings. readDate splits text into two or three numbers
 * and orders them by DateOrder. fromLocale fills a DateSettings from a QLocale, and english()
 * keeps the built-in US defaults.
 */
#include "variables/date_text.h"

#include <QtCore/QTime>
#include <algorithm>

namespace tavrin {
namespace {

// Day 0 of both serial conversions, so day 1 is 31 December 1899 and earlier dates are negative.
const QDate serialZero(1899, 12, 30);

// An index outside `names` falls back to the English table with the same index, which also covers
// an empty list; callers pass 0 to 11 for months and 0 to 6 for days, so the fallback index is in
// range.
QString nameFrom(const QStringList& names, int index, const char16_t* const* fallback)
{
    if (index >= 0 && index < names.size())
        return names[index];
    return QString::fromUtf16(fallback[index]);
}

constexpr const char16_t* englishShortMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                  u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr const char16_t* englishLongMonths[] = {u"January",   u"February", u"March",    u"April",
                                                 u"May",       u"June",     u"July",     u"August",
                                                 u"September", u"October",  u"November", u"December"};
constexpr const char16_t* englishShortDays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr const char16_t* englishLongDays[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                               u"Thursday", u"Friday", u"Saturday"};

// Pads only and never truncates: 7 gives "07", while 123 stays "123".
QString pad2(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

// The pattern letter at `i`, upper-cased, or 0.
char16_t upperAt(QStringView p, qsizetype i)
{
    // Past the end it gives 0, which differs from any letter runLength starts on, so the run stops
    // at the pattern's end.
    return i < p.size() ? QChar(p[i]).toUpper().unicode() : char16_t(0);
}

// Counts equal letters from `i` without regard to case: "dDdx" at 0 gives 3.
int runLength(QStringView p, qsizetype i)
{
    const char16_t c = upperAt(p, i);
    int n = 0;
    while (upperAt(p, i + n) == c)
        ++n;
    return n;
}

bool startsWithCi(QStringView p, qsizetype i, QStringView word)
{
    return p.mid(i).startsWith(word, Qt::CaseInsensitive);
}

class Formatter {
public:
    Formatter(const QDateTime& moment, const DateSettings& settings)
        : date_(moment.date()), time_(moment.time()), s_(settings)
    {}

    // Appends the expansion of `pattern` to out_; recursive calls for shortcuts share the same
    // buffer.
    void append(QStringView pattern, int depth)
    {
        // Shortcuts ("ddddd", "c", "t") expand to other patterns; two levels
        // are enough for every real format and keep a looping locale format
        // from recursing.
        if (depth > 2)
            return;
        // Decided per pattern: "h" becomes 12-hour if any am/pm marker appears anywhere in this
        // pattern, even after the hour.
        const bool twelveHour = hasAmPm(pattern);
        // Separators, quoted text and plain characters leave this flag unchanged, so "h:mm" and "h
        // mm" both read "mm" as minutes; every other pattern letter clears it.
        bool lastWasHour = false;
        qsizetype i = 0;
        while (i < pattern.size()) {
            const QChar ch = pattern[i];
            const char16_t c = ch.toUpper().unicode();
            switch (c) {
            // The text between the quotes is copied without them. An unclosed quote copies to the
            // end, and i then lands past the size, which ends the loop.
            case u'"':
            case u'\'': {
                qsizetype end = pattern.indexOf(ch, i + 1);
                if (end < 0)
                    end = pattern.size();
                out_.append(pattern.mid(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            case u'/':
                out_.append(s_.dateSeparator);
                ++i;
                continue;
            case u':':
                out_.append(s_.timeSeparator);
                ++i;
                continue;
            // The time is left out only at exactly 00:00:00.000; one millisecond past midnight
            // already adds it.
            case u'C':
                append(s_.shortDateFormat, depth + 1);
                if (time_ != QTime(0, 0)) {
                    out_.append(u' ');
                    append(s_.longTimeFormat, depth + 1);
                }
                ++i;
                lastWasHour = false;
                continue;
            case u'D': {
                // Runs longer than six are split: "ddddddd" takes six (long date), and the
                // remaining "d" prints the day number.
                const int n = std::min(runLength(pattern, i), 6);
                // Qt counts Monday as 1 and Sunday as 7; % 7 makes Sunday 0 to index the
                // Sunday-first name lists.
                const int dow = date_.dayOfWeek() % 7;  // Sunday 0
                switch (n) {
                case 1: out_.append(QString::number(date_.day())); break;
                case 2: out_.append(pad2(date_.day())); break;
                case 3: out_.append(nameFrom(s_.shortDayNames, dow, englishShortDays)); break;
                case 4: out_.append(nameFrom(s_.longDayNames, dow, englishLongDays)); break;
                case 5: append(s_.shortDateFormat, depth + 1); break;
                default: append(s_.longDateFormat, depth + 1); break;
                }
                i += n;
                lastWasHour = false;
                continue;
            }
            case u'M': {
                // Capped at four, so "mmmmm" gives the long month name followed by the month
                // number.
                const int n = std::min(runLength(pattern, i), 4);
                if (lastWasHour) {  // "h:mm" means minutes
                    out_.append(n >= 2 ? pad2(time_.minute()) : QString::number(time_.minute()));
                } else {
                    const int m = date_.month() - 1;
                    switch (n) {
                    case 1: out_.append(QString::number(m + 1)); break;
                    case 2: out_.append(pad2(m + 1)); break;
                    case 3: out_.append(nameFrom(s_.shortMonthNames, m, englishShortMonths)); break;
                    default: out_.append(nameFrom(s_.longMonthNames, m, englishLongMonths)); break;
                    }
                }
                i += n;
                lastWasHour = false;
                continue;
            }
            case u'Y': {
                // No cap: any run of three or more gives four digits (year 5 gives "0005"), and
                // "y" or "yy" give the last two digits (2024 gives "24").
                const int n = runLength(pattern, i);
                if (n <= 2)
                    out_.append(pad2(date_.year() % 100));
                else
                    out_.append(QString::number(date_.year()).rightJustified(4, u'0'));
                i += n;
                lastWasHour = false;
                continue;
            }
            case u'H': {
                const int n = std::min(runLength(pattern, i), 2);
                int h = time_.hour();
                // 12-hour clock: hour 0 shows as 12 and hour 13 shows as 1.
                if (twelveHour) {
                    h %= 12;
                    if (h == 0)
                        h = 12;
                }
                out_.append(n == 2 ? pad2(h) : QString::number(h));
                i += n;
                lastWasHour = true;
                continue;
            }
            case u'N': {
                const int n = std::min(runLength(pattern, i), 2);
                out_.append(n == 2 ? pad2(time_.minute()) : QString::number(time_.minute()));
                i += n;
                lastWasHour = false;
                continue;
            }
            case u'S': {
                const int n = std::min(runLength(pattern, i), 2);
                out_.append(n == 2 ? pad2(time_.second()) : QString::number(time_.second()));
                i += n;
                lastWasHour = false;
                continue;
            }
            case u'Z': {
                // A run of three or more takes three letters, zero-padded (7 ms gives "007");
                // otherwise it takes one letter, unpadded.
                const int n = runLength(pattern, i) >= 3 ? 3 : 1;
                out_.append(n == 3 ? QString::number(time_.msec()).rightJustified(3, u'0')
                                   : QString::number(time_.msec()));
                i += n;
                lastWasHour = false;
                continue;
            }
            case u'T': {
                const int n = std::min(runLength(pattern, i), 2);
                // "t" uses a fixed short time, while "tt" uses the settings' long time format.
                append(n == 2 ? s_.longTimeFormat : QStringLiteral("h:mm ampm"), depth + 1);
                i += n;
                lastWasHour = false;
                continue;
            }
            case u'A': {
                const bool pm = time_.hour() >= 12;
                // Keeps the letter case written in the pattern: "AM/pm" at 15:00 writes "pm",
                // taken from characters 3 and 4.
                if (startsWithCi(pattern, i, u"am/pm")) {
                    QStringView written = pattern.mid(i + (pm ? 3 : 0), 2);
                    out_.append(written);
                    i += 5;
                } else if (startsWithCi(pattern, i, u"a/p")) {
                    // Writes the pattern's own first or third letter, so "A/p" gives "A" before
                    // noon and "p" after.
                    out_.append(pattern[i + (pm ? 2 : 0)]);
                    i += 3;
                } else if (startsWithCi(pattern, i, u"ampm")) {
                    out_.append(pm ? s_.pmText : s_.amText);
                    i += 4;
                } else {
                    out_.append(ch);
                    ++i;
                }
                continue;
            }
            default:
                out_.append(ch);
                ++i;
                continue;
            }
        }
    }

    QString result() const { return out_; }

private:
    static bool hasAmPm(QStringView p)
    {
        return p.contains(u"am/pm", Qt::CaseInsensitive) || p.contains(u"a/p", Qt::CaseInsensitive) ||
            p.contains(u"ampm", Qt::CaseInsensitive);
    }

    QDate date_;
    QTime time_;
    // Held by reference, so a Formatter must not outlive the settings; formatDateTime uses it only
    // within one call.
    const DateSettings& s_;
    QString out_;
};

// A Qt date format ("M/d/yy", "dd.MM.yyyy") as a Windows-style pattern.
QString windowsPattern(const QString& qtFormat)
{
    // Only uppercase M changes, so Qt's "MMM d, yyyy" becomes "mmm d, yyyy"; the formatter reads
    // letters case-insensitively, so the other Qt letters pass unchanged.
    QString out;
    for (QChar c : qtFormat)
        out.append(c == u'M' ? QChar(u'm') : c);
    return out;
}

}  // namespace

DateSettings DateSettings::english()
{
    // The member defaults are the US English settings; the name lists stay empty, so nameFrom uses
    // the English tables.
    return DateSettings{};
}

DateSettings DateSettings::fromLocale(const QLocale& locale)
{
    DateSettings s;
    s.shortDateFormat = windowsPattern(locale.dateFormat(QLocale::ShortFormat));
    s.longDateFormat = windowsPattern(locale.dateFormat(QLocale::LongFormat));
    // The first non-letter of the short format becomes the separator: "dd.mm.yyyy" gives '.'. A
    // format made only of letters keeps the default '/'.
    for (QChar c : s.shortDateFormat) {
        if (!c.isLetter()) {
            s.dateSeparator = c;
            break;
        }
    }
    s.amText = locale.amText();
    s.pmText = locale.pmText();
    // Qt months are 1 to 12; the lists store them from index 0, which is how Formatter indexes
    // them with month() - 1.
    for (int m = 1; m <= 12; ++m) {
        s.shortMonthNames.append(locale.monthName(m, QLocale::ShortFormat));
        s.longMonthNames.append(locale.monthName(m, QLocale::LongFormat));
    }
    for (int d = 0; d < 7; ++d) {
        // Qt's day 7 is Sunday, so d = 0 maps to it and the lists start with Sunday, matching
        // Formatter's dayOfWeek() % 7.
        const int qtDay = d == 0 ? 7 : d;
        s.shortDayNames.append(locale.dayName(qtDay, QLocale::ShortFormat));
        s.longDayNames.append(locale.dayName(qtDay, QLocale::LongFormat));
    }
    return s;
}

DateOrder dateOrderFromFormat(QStringView format)
{
    // Non-pattern characters are skipped until a deciding letter: "yyyy-mm-dd" gives YearMonthDay
    // and "dd.mm.yyyy" gives DayMonthYear.
    for (QChar c : format) {
        switch (c.toUpper().unicode()) {
        case u'D': return DateOrder::DayMonthYear;
        case u'E':
        case u'Y': return DateOrder::YearMonthDay;
        case u'M': return DateOrder::MonthDayYear;
        default: break;
        }
    }
    return DateOrder::MonthDayYear;
}

DateOrder shortDateOrder(const DateSettings& settings)
{
    return dateOrderFromFormat(settings.shortDateFormat);
}

std::optional<QDate> readDate(QStringView text, DateOrder order, const DateSettings& settings, const QDate& today)
{
    // Up to three numbers together with their digit counts; the digit count decides later whether
    // a year is two-digit.
    int numbers[3] = {};
    int digitCounts[3] = {};
    int count = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] == u' ')
            ++i;
    };
    auto isSeparator = [&](QChar c) { return c == settings.dateSeparator || c == u'-' || c == u'\\' || c == u'/'; };
    for (;;) {
        skipBlanks();
        int value = 0, digits = 0;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            // Only the first nine digits add to the value, which keeps it within int; runs longer
            // than four digits are rejected anyway.
            if (digits < 9)
                value = value * 10 + (text[i].unicode() - u'0');
            ++digits;
            ++i;
        }
        // A missing number or one of five or more digits fails: "1//2" and "12345/1/1" give
        // nullopt.
        if (digits == 0 || digits > 4)
            return std::nullopt;
        numbers[count] = value;
        digitCounts[count] = digits;
        ++count;
        skipBlanks();
        // Reading stops after the third number, at the end, or at a non-separator; the end check
        // below then rejects leftovers, so "1/2/3/4" fails.
        if (count == 3 || i == n || !isSeparator(text[i]))
            break;
        ++i;
    }
    skipBlanks();
    // A single number is not a date.
    if (i != n || count < 2)
        return std::nullopt;
    int year, month, day;
    bool yearWritten = count == 3;
    int yearDigits = 4;
    if (count == 2) {
        year = today.year();
        if (order == DateOrder::DayMonthYear) {
            day = numbers[0];
            month = numbers[1];
        } else {
            month = numbers[0];
            day = numbers[1];
        }
    } else {
        switch (order) {
        case DateOrder::MonthDayYear:
            month = numbers[0], day = numbers[1], year = numbers[2], yearDigits = digitCounts[2];
            break;
        case DateOrder::DayMonthYear:
            day = numbers[0], month = numbers[1], year = numbers[2], yearDigits = digitCounts[2];
            break;
        default: year = numbers[0], month = numbers[1], day = numbers[2], yearDigits = digitCounts[0]; break;
        }
    }
    // Two-digit years are in the current century (the window is 0).
    if (yearWritten && yearDigits <= 2)
        year += today.year() / 100 * 100;
    // Catches year 0, which a four-digit "0000" can produce; "00" with today in 2024 becomes 2000
    // instead.
    if (year < 1 || year > 9999)
        return std::nullopt;
    // QDate rejects impossible dates such as month 13 or 30 February, which become nullopt.
    QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString formatDateTime(QStringView pattern, const QDateTime& moment, const DateSettings& settings)
{
    Formatter f(moment, settings);
    f.append(pattern.isEmpty() ? QStringView(u"c") : pattern, 0);
    return f.result();
}

qint64 serialDay(const QDate& date)
{
    // Negative for dates before the zero date: 29 December 1899 gives -1.
    return serialZero.daysTo(date);
}

QDate dateFromSerial(qint64 day)
{
    // Years 1 to 9999: -693593 to 2958465.
    if (day < -693593 || day > 2958465)
        return {};
    return serialZero.addDays(day);
}

}  // namespace tavrin
