#pragma once
// Dates <-> text with Windows-style date patterns ("d", "dd", "ddd", "dddd",
// "ddddd" short date, "dddddd" long date, "m", "mm", "mmm", "mmmm", "yy",
// "yyyy", "h", "hh", "n", "nn", "s", "ss", "z", "zzz", "t", "tt", "am/pm",
// "a/p", "ampm", "c", "/", ":", quoted text) and serial day numbers (days
// since 30 December 1899). Independent of the C locale: the names, separators
// and short/long formats come from a DateSettings value.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>

namespace tavrin {

// The order of the three numbers of a date text.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

struct DateSettings {
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("m/d/yyyy");
    QString longDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString longTimeFormat = QStringLiteral("h:nn:ss AMPM");
    QString amText = QStringLiteral("AM");
    QString pmText = QStringLiteral("PM");
    QStringList shortMonthNames;  // 12 entries; English when empty
    QStringList longMonthNames;
    QStringList shortDayNames;  // 7 entries, Sunday first; English when empty
    QStringList longDayNames;

    // US English, the settings used by tests.
    static DateSettings english();
    // The system locale's names, separators and short and long date formats
    // (translated to Windows-style patterns).
    static DateSettings fromLocale(const QLocale& locale);
};

// The field order of a format: the first letter D, E, Y or M (any case)
// decides; D gives day/month/year, E or Y year/month/day, M or none
// month/day/year.
DateOrder dateOrderFromFormat(QStringView format);
// The order of the short date format of the settings.
DateOrder shortDateOrder(const DateSettings& settings);

// Reads a date of two or three numbers separated by the date separator (or
// "-", "\" and "/", which count as the separator). Two numbers are month and
// day (in `order`) of `today`'s year; two-digit years are in `today`'s
// century. Nothing else may follow but blanks.
std::optional<QDate> readDate(QStringView text, DateOrder order, const DateSettings& settings, const QDate& today);

// Formats a moment with a pattern; an empty pattern means "c" (short date and
// long time, the time left out at midnight).
QString formatDateTime(QStringView pattern, const QDateTime& moment, const DateSettings& settings);
inline QString formatDate(QStringView pattern, const QDate& date, const DateSettings& settings)
{
    return formatDateTime(pattern, QDateTime(date, QTime(0, 0)), settings);
}

// Serial day numbers: 0 is 30 December 1899, 36526 is 1 January 2000.
qint64 serialDay(const QDate& date);
// Invalid for numbers outside the years 1 to 9999.
QDate dateFromSerial(qint64 day);

}  // namespace tavrin
