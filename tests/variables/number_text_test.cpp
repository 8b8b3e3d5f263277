/*
 * Checks the number text routines: strict, lenient and integer reading, general and fixed
 * formatting, and that the hand-written fast paths match the library conversions. The table tests
 * pair each input with its expected outcome and print the input on failure, so a broken case can
 * be identified. The randomized tests build decimal texts and integers from fixed seeds, so every
 * run repeats exactly. They compare against std::from_chars, std::to_chars and QString::number.
 * referenceGeneral rebuilds the general layout separately from a scientific string with 18
 * significant digits.
 */
#include "variables/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include "qstring_print.h"

using namespace tavrin;

TEST(NumberText, StrictReading)
{
    // ok false means the reading must yield no value; value is compared only when ok holds.
    struct Case {
        const char* text;
        QChar symbol;
        bool ok;
        long double value;
    } cases[] = {
        {"12", u'.', true, 12},    {" -3.5 ", u'.', true, -3.5L}, {"+2", u'.', true, 2},
        {"1E3", u'.', true, 1000}, {"2.5e-1", u'.', true, 0.25L}, {".5", u'.', true, 0.5L},
        {"5.", u'.', true, 5},     {"1,5", u',', true, 1.5L},     {"1.5", u',', false, 0},
        {"1,5", u'.', false, 0},   {"", u'.', false, 0},          {"-", u'.', false, 0},
        {"1E", u'.', false, 0},    {"12abc", u'.', false, 0},     {"inf", u'.', false, 0},
        {"nan", u'.', false, 0},   {"1e99999", u'.', false, 0},   {"1e-99999", u'.', true, 0},
        {"1 000", u'.', false, 0},
    };
    for (const auto& c : cases) {
        // The symbol decides the decimal separator: "1,5" reads only with ',' and "1.5" only with
        // '.'. Spaces around the number, a sign, a bare leading or trailing point and an exponent
        // are accepted. Inner spaces, inf, nan and an exponent that overflows are refused, while
        // one that underflows reads as zero.
        const auto r = readStrictNumber(QString::fromLatin1(c.text), c.symbol);
        EXPECT_EQ(r.has_value(), c.ok) << c.text;
        // Checking r as well as c.ok keeps the dereference from running after a failed has_value
        // expectation, since EXPECT does not stop the test.
        if (r && c.ok) {
            EXPECT_EQ(*r, c.value) << c.text;
        }
    }
}

TEST(NumberText, LenientReading)
{
    struct Case {
        const char* text;
        QChar symbol;
        long double value;
    } cases[] = {
        {"12 apples", u'.', 12}, {"-$5.50", u'.', -5.5L}, {"1E3", u'.', 13},  {"abc", u'.', 0}, {"", u'.', 0},
        {"1,5", u'.', 1.5L},     {"1.5", u',', 1.5L},     {"1.2.3", u'.', 0}, {"--5", u'.', 0},
    };
    // Lenient reading never fails. Per the cases, it skips leading non-number text such as "$",
    // accepts either separator whatever the symbol, and gives 0 for text with no number, a doubled
    // sign or a second point.
    for (const auto& c : cases)
        EXPECT_EQ(readLenientNumber(QString::fromLatin1(c.text), c.symbol), c.value) << c.text;
}

TEST(NumberText, IntegerReading)
{
    struct Case {
        const char* text;
        bool ok;
        qint32 value;
    } cases[] = {
        {"0", true, 0},
        {"-12", true, -12},
        {"  7", true, 7},
        {"+3", true, 3},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"12abc", false, 0},
        {"7 ", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // readInteger takes no symbol. Per the cases, it reads a leading '$' or "0x" as
        // hexadecimal, allows leading but not trailing spaces and refuses anything outside qint32,
        // so INT32_MAX + 1 fails while INT32_MIN reads.
        const auto r = readInteger(QString::fromLatin1(c.text));
        EXPECT_EQ(r.has_value(), c.ok) << c.text;
        if (r && c.ok) {
            EXPECT_EQ(*r, c.value) << c.text;
        }
    }
}

TEST(NumberText, GeneralForm)
{
    struct Case {
        long double value;
        QChar symbol;
        const char* text;
    } cases[] = {
        {0, u'.', "0"},
        {7, u'.', "7"},
        {-4, u'.', "-4"},
        {1000, u'.', "1000"},
        {0.25L, u'.', "0.25"},
        {-0.75L, u'.', "-0.75"},
        {10.0L / 3, u'.', "3.33333333333333333"},
        {2.0L / 3, u'.', "0.666666666666666667"},
        {1.5L, u',', "1,5"},
        {1e17L, u'.', "100000000000000000"},
        {1e18L, u'.', "1E18"},
        {1.5e20L, u'.', "1.5E20"},
        {0.0001L, u'.', "0.0001"},
        {0.00001L, u'.', "1E-5"},
        {-1.25e-7L, u'.', "-1.25E-7"},
        {0.1L + 0.2L, u'.', "0.3"},
    };
    // Per the cases, general form shows up to 18 significant digits: 10/3 gives "3." and seventeen
    // 3s, and 2/3 ends in a rounded-up 7. Plain layout holds from 0.0001 up to 1e17; 1e18 and
    // 0.00001 switch to E notation. 0.1+0.2 prints 0.3 because rounding to 18 digits hides the
    // binary error.
    for (const auto& c : cases)
        EXPECT_EQ(formatGeneral(c.value, c.symbol), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberText, FixedForm)
{
    struct Case {
        long double value;
        int decimals;
        QChar symbol;
        const char* text;
    } cases[] = {
        {0, 2, u'.', "0.00"},         {2, 3, u'.', "2.000"},
        {10.0L / 3, 2, u'.', "3.33"}, {2.0L / 3, 2, u'.', "0.67"},
        {-0.001L, 2, u'.', "0.00"},   {-1.005L, 1, u'.', "-1.0"},
        {12.5L, 0, u'.', "13"},                                   // halves away from zero
        {-12.5L, 0, u'.', "-13"},     {2.675L, 2, u'.', "2.68"},  // rounded to 18 digits first
        {9.995L, 2, u'.', "10.00"},   {0.006L, 2, u'.', "0.01"},
        {1.5L, 2, u',', "1,50"},      {123456789012345678.0L, 2, u'.', "123456789012345678.00"},
        {1e19L, 2, u'.', "1E19"},     {1.0L / 3, 25, u'.', "0.333333333333333333"},  // capped at 18 decimals
        {5, -3, u'.', "5"},
    };
    // Per the cases, fixed form rounds halves away from zero after first rounding to 18
    // significant digits, so the inexact 2.675 still gives 2.68. A negative value that rounds to
    // zero loses its sign, decimals are capped at 18, a negative count acts as 0, and 1e19 falls
    // back to E notation.
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals, c.symbol), QString::fromLatin1(c.text)) << c.text;
}

// The fast paths (short decimals read and written without the full
// conversion) must give exactly what the full conversion gives.
namespace {

// Reference: 18 significant digits through the library conversion, laid out
// by the general-form rules.
QString referenceGeneral(long double v)
{
    if (v == 0)
        return QStringLiteral("0");
    char buffer[64];
    // Precision 17 in scientific form gives one digit before the point and 17 after, 18
    // significant digits in all, as in "3.33333333333333333e+00".
    auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(v), std::chars_format::scientific, 17);
    std::string text(buffer, r.ptr);
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits.push_back(c);
    // Adding one turns the scientific exponent into the count of digits before the point: 1234.5
    // is 1.2345e+03, so exponent is 4.
    int exponent = std::stoi(text.substr(e + 1)) + 1;
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    // Above 18 integer digits, or with more than three zeros after the point, the layout switches
    // to E notation and prints the scientific exponent (exponent - 1) again.
    if (exponent > 18 || exponent < -3) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent - 1);
    } else if (exponent <= 0) {
        // When exponent <= 0, -exponent zeros come before the digits: 0.0025 has exponent -2 and
        // becomes "0." + "00" + "25".
        out += "0." + std::string(size_t(-exponent), '0') + digits;
    } else {
        // The integer part takes exponent digits and pads with '0' where trailing zeros were
        // stripped: 1000 has digits "1" and exponent 4, giving "1000".
        for (int k = 0; k < exponent; ++k)
            out.push_back(k < int(digits.size()) ? digits[size_t(k)] : '0');
        if (int(digits.size()) > exponent)
            out += "." + digits.substr(size_t(exponent));
    }
    return QString::fromStdString(out);
}

}  // namespace

TEST(NumberText, FastPathsAgreeWithFullConversion)
{
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // Mantissas have up to 11 digits and 0 to 11 decimals, with a random sign, so short
        // decimal texts of every layout occur.
        const quint64 mantissa = random() % 100000000000ULL;
        const int decimals = int(random() % 12);
        const bool negative = random() & 1;
        std::string text = (negative ? "-" : "") + std::to_string(mantissa);
        if (decimals > 0) {
            // Pads with leading zeros until a digit comes before the point, inserting after any
            // minus sign: mantissa 5 with 3 decimals becomes "0005" and then "0.005".
            while (int(text.size()) - negative <= decimals)
                text.insert(size_t(negative), "0");
            text.insert(text.size() - size_t(decimals), ".");
        }
        long double expected = 0;
        // The library reading is the reference that readStrictNumber must match exactly, bit for
        // bit.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto read = readStrictNumber(QString::fromStdString(text), u'.');
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(*read, expected) << text;
        EXPECT_EQ(formatGeneral(expected, u'.'), referenceGeneral(expected)) << text;
        // Results of arithmetic, not just read values.
        const long double computed = expected / 7 * 3;
        EXPECT_EQ(formatGeneral(computed, u'.'), referenceGeneral(computed)) << text;
    }
}

// Integer text written by hand must be the library's text for every value.
TEST(NumberText, IntegerTextMatchesLibrary)
{
    // Boundary values: zero, one-digit and two-digit edges and both qint64 extremes, with min + 1
    // because min cannot be negated.
    std::vector<qint64> values = {0,
                                  1,
                                  -1,
                                  9,
                                  -9,
                                  10,
                                  -10,
                                  std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::min(),
                                  std::numeric_limits<qint64>::min() + 1};
    // Every power of ten that fits, and its neighbours (the loop stops
    // before the next power would overflow).
    qint64 p = 1;
    // p runs through 10^0 to 10^18, and 10^18 + 1 still fits in qint64.
    for (int exponent = 0; exponent <= 18; ++exponent) {
        if (exponent > 0)
            p *= 10;
        for (qint64 d : {-1LL, 0LL, 1LL})
            values.insert(values.end(), {p + d, -(p + d)});
    }
    std::mt19937_64 random(99);
    for (int i = 0; i < 20000; ++i)
        values.push_back(qint64(random()) >> (random() % 64));
    for (qint64 v : values)
        EXPECT_EQ(formatInteger(v), QString::number(v)) << v;
}

// Plain integers are read without the full conversion; the value (sign of
// zero included) must be the full conversion's, and every other text must be
// left to it.
TEST(NumberText, PlainIntegerReadingMatchesFullConversion)
{
    // A leading '+' is stripped only for the reference, which std::from_chars would refuse. Both
    // readPlainInteger and readStrictNumber must then equal the library value.
    auto expectSame = [](const std::string& text) {
        std::string ascii = text[0] == '+' ? text.substr(1) : text;
        long double expected = 0;
        const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), expected);
        ASSERT_EQ(r.ec, std::errc()) << text;
        const auto fast = readPlainInteger(QString::fromStdString(text));
        ASSERT_TRUE(fast.has_value()) << text;
        EXPECT_EQ(*fast, expected) << text;
        // The signbit check is what tells "-0" apart: it must read as negative zero, which ==
        // alone would not catch.
        EXPECT_EQ(std::signbit(*fast), std::signbit(expected)) << text;
        const auto strict = readStrictNumber(QString::fromStdString(text), u'.');
        ASSERT_TRUE(strict.has_value()) << text;
        EXPECT_EQ(*strict, expected) << text;
    };
    for (const char* text : {"0", "-0", "+0", "7", "-7", "+7", "007", "-007", "999999999999999999",
                             "-999999999999999999", "100000000000000000", "123456789012345678"})
        expectSame(text);
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // At most 18 digits, the longest plain form; the 19-digit texts below must be refused by
        // readPlainInteger.
        const int digits = 1 + int(random() % 18);
        // Every third text is negative and other multiples of 7 get '+', so signed and unsigned
        // texts all occur.
        std::string text = i % 3 == 0 ? "-" : i % 7 == 0 ? "+" : "";
        for (int k = 0; k < digits; ++k)
            text.push_back(char('0' + random() % 10));
        expectSame(text);
    }
    // Not plain: the full reading decides.
    for (const char* text : {"", "-", "+", " 1", "1 ", "1.5", "1,5", "1E3", "--1", "+-1", "1x", "0x10", "$10",
                             "1234567890123456789", "-1234567890123456789"})
        EXPECT_FALSE(readPlainInteger(QString::fromLatin1(text)).has_value()) << text;
    // Texts the plain reader refuses still read through readStrictNumber, here a 19-digit value
    // and one with spaces.
    EXPECT_EQ(readStrictNumber(u"1234567890123456789", u'.'), 1234567890123456789.0L);
    EXPECT_EQ(readStrictNumber(u" -12 ", u'.'), -12.0L);
}
