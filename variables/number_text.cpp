/*
 * Reads numbers from user text and writes long double values back as text, using a caller-chosen
 * decimal symbol. The readers widen step by step: readPlainInteger takes bare signed integers,
 * readStrictNumber adds blanks, one decimal symbol and an exponent before falling back to
 * std::from_chars through convertAscii, and readLenientNumber strips a text down to digits, minus
 * signs and decimal symbols before reading it strictly. readInteger64 and readInteger handle
 * decimal or hex integers on their own. On output, whole numbers and short decimal fractions take
 * exact shortcuts; other values go through toDecimal's 18-digit rounding, and formatGeneral or
 * formatFixed lay out those digits.
 */
#include "variables/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tavrin {
namespace {

// Sets the precision of general and fixed output and the size of Decimal's digit buffer;
// formatFixed clamps its decimals to it.
constexpr int significantDigits = 18;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The decimal digits and decimal exponent of a value rounded to `digits`
// significant digits: value = 0.d1d2d3... * 10^exponent.
struct Decimal {
    char digits[significantDigits + 1] = {};
    int count = 0;     // significant digits without trailing zeros
    int exponent = 0;  // digits before the decimal point
    bool negative = false;
};

// Lets std::to_chars round: scientific form with digits - 1 decimals gives exactly `digits`
// significant digits. Example: 123.45 gives "1.23450000000000000e+02", so the digits are 12345
// once trailing zeros go, and the exponent is 2 + 1 = 3, matching 0.12345 * 10^3.
Decimal toDecimal(long double value, int digits)
{
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, digits - 1);
    *r.ptr = 0;
    // "d.ddddde+XX": take the digits by class, whatever the point is.
    const char* p = buffer;
    while (*p && *p != 'e') {
        if (*p >= '0' && *p <= '9' && d.count < significantDigits)
            d.digits[d.count++] = *p;
        ++p;
    }
    int exponent = 0;
    if (*p == 'e')
        std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    d.exponent = exponent + 1;
    while (d.count > 0 && d.digits[d.count - 1] == '0')
        --d.count;
    // Zero, negative zero included, leaves no digits and is set to exponent 0 with no sign, so
    // callers print a plain 0.
    if (d.count == 0) {
        d.exponent = 0;
        d.negative = false;
    }
    return d;
}

QString specialText(long double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Converts a checked ASCII number text.
std::optional<long double> convertAscii(const char* first, const char* last)
{
    long double value = 0;
    auto r = std::from_chars(first, last, value);
    // Whether the text is zero is judged from the text itself. A minus after the exponent mark
    // means underflow, so "1e-5000" gives 0. A mantissa with no digit from 1 to 9 also gives 0.
    // Any other case, such as "1e5000", gives no value.
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as 0; overflow does not convert.
        std::string text(first, last);
        const auto e = text.find_first_of("eE");
        if (e != std::string::npos && text.find('-', e) != std::string::npos)
            return 0.0L;
        bool anyDigit = false;
        for (char c : text.substr(0, e))
            anyDigit |= (c >= '1' && c <= '9');
        if (!anyDigit)
            return 0.0L;
        return std::nullopt;
    }
    if (r.ec != std::errc() || r.ptr != last)
        return std::nullopt;
    return value;
}

}  // namespace

// Example: mantissa 12345 with 2 decimals gives 12345 / 10^2 = 123.45. A count above 19, or
// decimals outside 0..19, gives no value, and the caller takes its slower path.
std::optional<long double> fastDecimalValue(quint64 digits, int digitCount, int decimals)
{
    // Powers of ten up to 10^27 are exact in the 64-bit mantissa, and so is
    // every integer below 2^64: one division of two exact values is
    // correctly rounded.
    static constexpr long double powers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                             1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
    if (digitCount > 19 || decimals < 0 || decimals > 19)
        return std::nullopt;
    const long double value = (long double)digits;
    return decimals == 0 ? value : value / powers[decimals];
}

// Writes digits backwards from the buffer's end. The 24 places hold the 19 digits of the largest
// magnitude plus a sign.
QString formatInteger(qint64 value)
{
    char16_t buffer[24];
    char16_t* end = buffer + 24;
    char16_t* p = end;
    // The magnitude as unsigned, so the lowest value has one too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), qsizetype(end - p));
}

// Takes only an optional sign and 1 to 18 digits, with no blanks, point or exponent. Anything
// else, "+" alone included, gives no value, and readStrictNumber goes on.
std::optional<long double> readPlainInteger(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 19)
        return std::nullopt;
    qsizetype i = 0;
    const bool negative = text[0] == u'-';
    if (negative || text[0] == u'+')
        i = 1;
    if (i == n || n - i > 18)
        return std::nullopt;
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + quint64(c - u'0');
    }
    // Exact: every integer below 10^18 fits the 64-bit mantissa.
    const long double v = (long double)value;
    return negative ? -v : v;
}

std::optional<long double> readStrictNumber(QStringView text, QChar decimalSymbol)
{
    // Counters and indices: no text conversion.
    if (const auto plain = readPlainInteger(text))
        return plain;
    // Spaces and tabs around the number are skipped. A blank inside it ends the digit run, and the
    // final check then rejects the text.
    qsizetype i = 0, n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    std::string ascii;
    ascii.reserve(size_t(n - i) + 2);
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            ascii.push_back('-');
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            ascii.push_back(char(c.unicode()));
            ++digits;
        } else if (c == decimalSymbol && !point) {
            ascii.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (text[i] == u'-' || text[i] == u'+'))
            ascii.push_back(char(text[i++].unicode()));
        int exponentDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++exponentDigits)
            ascii.push_back(char(text[i].unicode()));
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    {
        // Most numbers are short and plain: no exponent, few digits.
        quint64 mantissa = 0;
        int count = 0, decimals = 0;
        bool seenPoint = false, plain = true;
        // Example: "3,25" with ',' has become "3.25": mantissa 325 with 3 digits, 2 of them
        // decimals, so fastDecimalValue returns 325 / 100. An exponent makes the text not plain.
        // Past 19 digits the mantissa wraps, but the count check keeps that value from being used.
        for (char c : ascii) {
            if (c == '.') {
                seenPoint = true;
            } else if (c >= '0' && c <= '9') {
                mantissa = mantissa * 10 + quint64(c - '0');
                ++count;
                decimals += seenPoint;
            } else if (c != '-') {
                plain = false;
            }
        }
        if (plain && count <= 19)
            if (auto v = fastDecimalValue(mantissa, count, decimals))
                return ascii.front() == '-' ? -*v : *v;
    }
    // Puts a 0 before a point that has no digit in front of it, so ".5" becomes "0.5" and "-.5"
    // becomes "-0.5".
    if (ascii.front() == '-' && ascii.size() > 1 && ascii[1] == '.')
        ascii.insert(1, 1, '0');
    else if (ascii.front() == '.')
        ascii.insert(0, 1, '0');
    return convertAscii(ascii.data(), ascii.data() + ascii.size());
}

// Every ',' or '.' becomes the decimal symbol, and letters, blanks and signs other than '-' are
// dropped. A text that still fails gives 0. Examples: "12 kg" reads 12, and "1e5" reads 15.
// "1.234,5" with ',' becomes "1,234,5", and its second symbol makes it 0.
long double readLenientNumber(QStringView text, QChar decimalSymbol)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (c == u'-' || isDigit(c) || c == decimalSymbol)
            kept.append(c);
        else if (c == u',' || c == u'.')
            kept.append(decimalSymbol);
    }
    return readStrictNumber(kept, decimalSymbol).value_or(0.0L);
}

// Skips leading blanks only, so a trailing blank rejects the text. A text with no digits after the
// sign or prefix gives no value.
std::optional<qint64> readInteger64(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;
    quint64 value = 0;
    // Decimal input may reach 2^63 so that -9223372036854775808 can be read; the positive side is
    // checked against the qint64 maximum further down. Hex may use all 64 bits.
    const quint64 limit = base == 16 ? ~quint64(0) : quint64(1) << 63;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // value * base + digit stays within limit exactly when value is at most (limit - digit) /
        // base, rounded down, so the test runs before the multiply can overflow.
        if (value > (limit - quint64(digit)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
    }
    if (base == 16)  // hex gives the bit pattern
        return negative ? -qint64(value) : qint64(value);
    if (!negative && value > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return negative ? qint64(0 - value) : qint64(value);
}

std::optional<qint32> readInteger(QStringView text)
{
    // Hex texts of up to 8 digits give the 32-bit pattern, like the original.
    auto value = readInteger64(text);
    if (!value)
        return std::nullopt;
    const bool hex = text.contains(u'$') || text.contains(u'x') || text.contains(u'X');
    // readInteger64 accepted the text, so '$', 'x' or 'X' can only be a hex prefix. Example:
    // "$FFFFFFFF" is 4294967295 and keeps its low 32 bits as -1; "-$1" also gives -1. Hex beyond
    // 32 bits falls to the range check and is rejected.
    if (hex && *value >= 0 && *value <= 0xFFFFFFFFLL)
        return qint32(quint32(*value));
    if (hex && *value < 0 && *value >= -0xFFFFFFFFLL)
        return qint32(quint32(*value));
    if (*value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*value);
}

QString formatGeneral(long double value, QChar decimalSymbol)
{
    if (!std::isfinite(value))
        return specialText(value);
    // Whole numbers below 10^18 are written as they are (the common case:
    // counters and indices), without the digit conversion.
    if (std::fabs(value) < 1e18L && std::trunc(value) == value)
        return formatInteger(qint64(value));
    // Values with a few decimals (10.5, 0.25, 3.125): when value * 10^k is a
    // whole number m below 10^18, m / 10^k is within 2^-64 (relative) of the
    // value, far closer than half a unit of the 18th digit, so it is exactly
    // what the 18-digit rounding gives.
    if (const long double magnitude = std::fabs(value); magnitude >= 1e-4L && magnitude < 1e17L) {
        // Finds the smallest k for which value * 10^k is whole. Example: 0.0625 is whole at k = 4,
        // with m = 625 and unit = 10000, so the integer part is 0 and the fraction "625" is padded
        // to "0625". Stops once the scaled value reaches 10^18; 1/3 never becomes whole and goes
        // on to toDecimal.
        long double scale = 1;
        for (int k = 1; k <= 18; ++k) {
            scale *= 10;
            const long double scaled = magnitude * scale;
            if (scaled >= 1e18L)
                break;
            if (std::trunc(scaled) != scaled)
                continue;
            const quint64 m = quint64(scaled);
            const quint64 unit = quint64(scale);
            QString out = QString::number(m / unit);
            if (value < 0)
                out.prepend(u'-');
            out.append(decimalSymbol);
            QString fraction = QString::number(m % unit).rightJustified(k, u'0');
            while (fraction.endsWith(u'0'))
                fraction.chop(1);
            out.append(fraction);
            return out;
        }
    }
    const Decimal d = toDecimal(value, significantDigits);
    if (d.count == 0)
        return QStringLiteral("0");
    QString out;
    out.reserve(32);
    if (d.negative)
        out.append(u'-');
    // Example: 0.000123 has exponent -3 and stays plain. 1.23e-5 has exponent -4 and prints
    // "1.23E-5". 1.5e20 has exponent 21 and prints "1.5E20".
    if (d.exponent > significantDigits || d.exponent < -3) {
        // Scientific: one digit, the rest after the point, "E", the exponent.
        out.append(QLatin1Char(d.digits[0]));
        if (d.count > 1) {
            out.append(decimalSymbol);
            for (int k = 1; k < d.count; ++k)
                out.append(QLatin1Char(d.digits[k]));
        }
        out.append(u'E');
        out.append(QString::number(d.exponent - 1));
        return out;
    }
    if (d.exponent <= 0) {
        out.append(u'0');
        out.append(decimalSymbol);
        for (int k = d.exponent; k < 0; ++k)
            out.append(u'0');
        for (int k = 0; k < d.count; ++k)
            out.append(QLatin1Char(d.digits[k]));
        return out;
    }
    // Integer places past the last significant digit are zeros: 150000000000000000.25 rounds to
    // digits 15 with exponent 18 and prints with no fraction.
    for (int k = 0; k < d.exponent; ++k)
        out.append(k < d.count ? QLatin1Char(d.digits[k]) : QLatin1Char('0'));
    if (d.count > d.exponent) {
        out.append(decimalSymbol);
        for (int k = d.exponent; k < d.count; ++k)
            out.append(QLatin1Char(d.digits[k]));
    }
    return out;
}

// Whole values under 10^18 print their integer with `decimals` zeros, e.g. 7 with 2 gives "7.00";
// larger magnitudes use the general form.
QString formatFixed(long double value, int decimals, QChar decimalSymbol)
{
    if (!std::isfinite(value))
        return specialText(value);
    decimals = std::clamp(decimals, 0, significantDigits);
    if (std::fabs(value) >= 1e18L)
        return formatGeneral(value, decimalSymbol);
    if (std::trunc(value) == value) {
        QString out = formatInteger(qint64(value));
        if (decimals > 0) {
            out.append(decimalSymbol);
            out.append(QString(decimals, u'0'));
        }
        return out;
    }
    // As the original: the value is first rounded to 18 significant digits,
    // then those digits are rounded to the decimals, halves away from zero
    // (so 2.675 gives "2.68" and 12.5 gives "13").
    Decimal d = toDecimal(value, significantDigits);
    // keep counts the significant digits up to the last wanted decimal, and the digit at keep
    // decides rounding. Example: 9.996 to 2 decimals has digits 9996, exponent 1 and keep 3. The 6
    // rounds up, the carry passes three 9s, and the result is digit 1 with exponent 2, printed
    // "10.00".
    const int keep = d.exponent + decimals;
    // No digit reaches the wanted decimals: 0.0004 to 2 decimals has exponent -3 and keep -1, and
    // prints "0.00". With keep 0 the first digit still rounds, so 0.96 to 0 decimals gives "1".
    if (keep < 0) {
        d.count = 0;
    } else if (keep < d.count) {
        const bool up = d.digits[keep] >= '5';
        d.count = keep;
        if (up) {
            int k = keep - 1;
            while (k >= 0 && d.digits[k] == '9')
                --k;
            if (k < 0) {  // 999.. becomes 1000..
                d.digits[0] = '1';
                d.count = 1;
                ++d.exponent;
            } else {
                ++d.digits[k];
                d.count = k + 1;
            }
        }
    }
    QString out;
    out.reserve(40);
    // The sign goes when rounding leaves no digit, so -0.001 to 2 decimals prints "0.00".
    if (d.negative && d.count > 0)
        out.append(u'-');
    if (d.exponent <= 0)
        out.append(u'0');
    for (int k = 0; k < d.exponent; ++k)
        out.append(k < d.count ? QLatin1Char(d.digits[k]) : QLatin1Char('0'));
    if (decimals > 0) {
        out.append(decimalSymbol);
        for (int k = 0; k < decimals; ++k) {
            const int at = d.exponent + k;
            out.append(at >= 0 && at < d.count ? QLatin1Char(d.digits[at]) : QLatin1Char('0'));
        }
    }
    return out;
}

}  // namespace tavrin
