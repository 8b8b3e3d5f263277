/*
 * Checks the readers below the loader. LineSplitter cuts fed chunks into numbered lines and flags
 * overlong ones. readInteger, readBoolean, normalizeVariableName and parsePagePalette convert
 * value text. readRecord splits one line into a key row and a value decoded through a code page,
 * and reports Ok, Empty, UnknownKey or BadBytes. splitAll feeds the same text in chunks of varying
 * size, so the results show that line breaks do not depend on where chunks end.
 */
#include <gtest/gtest.h>

#include "description/record_reader.h"
#include "platform/code_page.h"

using namespace tavrin;
using namespace tavrin::description;

namespace {

// Feeds `chunk` bytes per call and calls finish to flush the final line. It collects the line
// texts and, when asked, their overlong flags. Each line's number must equal its position counted
// from 1, and the sink returns true to go on.
QList<QByteArray> splitAll(const QByteArray& text, qsizetype chunk, qsizetype max = kDefaultMaxLineBytes,
                           QList<bool>* overlong = nullptr)
{
    LineSplitter s(max);
    QList<QByteArray> lines;
    const auto sink = [&](const RawLine& l) {
        lines.append(l.bytes.toByteArray());
        if (overlong)
            overlong->append(l.overlong);
        EXPECT_EQ(l.line, lines.size());
        return true;
    };
    for (qsizetype at = 0; at < text.size(); at += chunk)
        s.feed(QByteArrayView(text.mid(at, chunk)), sink);
    s.finish(sink);
    return lines;
}

}  // namespace

TEST(LineSplitter, OnlyCrLfEndsALineWhateverTheChunking)
{
    // A lone CR or a lone LF stays inside the line. With chunk 1, the CR and LF of a pair arrive
    // in separate calls and still end the line. The empty line between two CRLFs yields "".
    const QByteArray text = "A=1\r\nB=2\rstill B\nand B\r\n\r\nLAST=x";
    const QList<QByteArray> want = {"A=1", "B=2\rstill B\nand B", "", "LAST=x"};
    for (qsizetype chunk : {1, 2, 3, 5, 1000})
        EXPECT_EQ(splitAll(text, chunk), want) << "chunk " << chunk;
}

TEST(LineSplitter, TrailingCrLfGivesNoExtraLine)
{
    EXPECT_EQ(splitAll("A=1\r\n", 1), QList<QByteArray>{"A=1"});
    // Empty input yields no lines at all.
    EXPECT_EQ(splitAll("", 4), QList<QByteArray>{});
}

TEST(LineSplitter, OverlongLineIsReportedAndTheRestGoesOn)
{
    // With a 32-byte limit, "B=" plus 100 x is flagged overlong and kept cut to at most 64 bytes
    // from its start. C=3 after it reads normally. The final, unterminated D line is 42 bytes, so
    // it is flagged too.
    const QByteArray text = "A=1\r\nB=" + QByteArray(100, 'x') + "\r\nC=3\r\nD=" + QByteArray(40, 'y');
    for (qsizetype chunk : {1, 7, 16, 4096}) {
        QList<bool> overlong;
        const QList<QByteArray> lines = splitAll(text, chunk, 32, &overlong);
        ASSERT_EQ(lines.size(), 4) << chunk;
        EXPECT_EQ(overlong, (QList<bool>{false, true, false, true})) << chunk;
        EXPECT_EQ(lines[2], "C=3");
        EXPECT_TRUE(lines[1].startsWith("B=xx"));
        EXPECT_LE(lines[1].size(), 64);
    }
}

// Leading blanks and "+" are skipped, and digits are read until the first non-digit, so "800px"
// gives 800. "$", "x", "X" and "0x" start hex, and hex fills 32 bits and wraps: $FF00000F equals
// -16777201. A minus sign holds only when digits fill the rest: "-5a" gives 5. Eleven decimal
// digits give their first nine without the sign, and nine hex digits keep eight. No digits give 0.
TEST(ReadInteger, FollowsTheDescriptionRules)
{
    struct Case {
        const char* text;
        qint32 want;
    } cases[] = {
        {"800", 800},
        {"800px", 800},
        {"-5a", 5},
        {"-5", -5},
        {"$320", 800},
        {"x10", 16},
        {"X1f", 31},
        {"0x1F", 31},
        {"0X10", 16},
        {"-$10", -16},
        {"  42", 42},
        {"+7", 7},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"$", 0},
        {"-16777201", -16777201},
        {"$FF00000F", -16777201},
        {"2147483647", 2147483647},
        {"-2147483648", qint32(0x80000000u)},
        {"99999999999", 999999999},
        {"-99999999999", 999999999},
        {"$1FFFFFFFF", qint32(0x1FFFFFFF)},
        {"536870912", 536870912},
        {"12 ", 12},
        {"007", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readInteger(QByteArrayView(c.text)), c.want) << c.text;
}

// Only the exact three letters of "yes", in any case, are true. Surrounding blanks, "Y", "1" and
// "True" are false.
TEST(ReadBoolean, OnlyYesInAnyCaseIsTrue)
{
    for (const char* t : {"Yes", "yes", "YES", "yEs"})
        EXPECT_TRUE(readBoolean(QByteArrayView(t))) << t;
    for (const char* t : {"1", "True", "Y", "Yes ", " Yes", "No", ""})
        EXPECT_FALSE(readBoolean(QByteArrayView(t))) << t;
}

// Only the missing side is added, and an inner bracket pair is kept. "[A[1]" gains one closing
// bracket, and "A]]" gains one opening bracket, giving "[[A]]".
TEST(NormalizeVariableName, AddsBrackets)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Name", "[Name]"}, {"[Name]", "[Name]"}, {"[Name", "[Name]"},  {"Name]", "[Name]"},
        {"[[A]", "[[A]]"},  {"A]]", "[[A]]"},     {"[A[1]]", "[A[1]]"}, {"[A[1]", "[A[1]]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizeVariableName(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
}

// Each colour is read as decimal up to the blank after it and stored as given, so 255 is 0x0000FF.
// Entries not listed stay 0, up to index 255.
TEST(PagePalette, DecimalColoursEachFollowedByABlank)
{
    const auto p = parsePagePalette(QStringLiteral("255 65280 16711680 "));
    EXPECT_EQ(p[0], 0x0000FFu);
    EXPECT_EQ(p[1], 0x00FF00u);
    EXPECT_EQ(p[2], 0xFF0000u);
    EXPECT_EQ(p[3], 0u);
    EXPECT_EQ(p[255], 0u);
}

// The key matches without case, and blanks around it are trimmed. Only the first "=" splits, so
// "x=y" stays whole. The value keeps its own blanks. Marker keys such as MASTERPAGE take no "=".
// An integer key still carries its raw text beside the number.
TEST(ReadRecord, SplitsKeyAndValue)
{
    const CodePage& cp = CodePage::windows1252();
    RecordValue v;
    ASSERT_EQ(readRecord("title= My Title ", 1, cp, v), RecordStatus::Ok);
    EXPECT_STREQ(v.row->key, "TITLE=");
    EXPECT_EQ(v.text, QStringLiteral(" My Title "));  // the value keeps its blanks

    ASSERT_EQ(readRecord("  TITLE =x=y", 2, cp, v), RecordStatus::Ok);  // blanks before "=" trimmed
    EXPECT_EQ(v.text, QStringLiteral("x=y"));
    EXPECT_EQ(v.line, 2);

    ASSERT_EQ(readRecord("  MasterPage ", 3, cp, v), RecordStatus::Ok);
    EXPECT_TRUE(v.marker);
    EXPECT_EQ(v.row->rule, Rule::MasterPage);

    ASSERT_EQ(readRecord("ScreenWidth=800abc", 4, cp, v), RecordStatus::Ok);
    EXPECT_EQ(v.integer, 800);
    EXPECT_EQ(v.text, QStringLiteral("800abc"));  // the text still comes along

    ASSERT_EQ(readRecord("ALLOWESC=yes", 5, cp, v), RecordStatus::Ok);
    EXPECT_TRUE(v.boolean);
}

// Blank lines and a key with an empty value are Empty. An unknown key leaves its text in v.key. A
// valued key without "=", or a marker given a value, is also UnknownKey.
TEST(ReadRecord, SkipsEmptyAndUnknown)
{
    const CodePage& cp = CodePage::windows1252();
    RecordValue v;
    EXPECT_EQ(readRecord("", 1, cp, v), RecordStatus::Empty);
    EXPECT_EQ(readRecord("   ", 1, cp, v), RecordStatus::Empty);
    EXPECT_EQ(readRecord("STARTUPACTION=", 1, cp, v), RecordStatus::Empty);
    EXPECT_EQ(readRecord("NOSUCHKEY=1", 1, cp, v), RecordStatus::UnknownKey);
    EXPECT_EQ(v.key, QStringLiteral("NOSUCHKEY="));
    EXPECT_EQ(readRecord("TITLE", 1, cp, v), RecordStatus::UnknownKey);         // a valued key without "="
    EXPECT_EQ(readRecord("MASTERPAGE=1", 1, cp, v), RecordStatus::UnknownKey);  // a marker with a value
}

// Only action keys turn each pilcrow into CRLF, so two pilcrows give two line breaks. TITLE and L_
// texts keep the character, and VARNAME gains brackets.
TEST(ReadRecord, JoinsOnlyForTheKeysThatTakeThem)
{
    const CodePage& cp = CodePage::windows1252();
    RecordValue v;
    ASSERT_EQ(readRecord("SHUTDOWNACTION=A\xB6\xB6"
                         "B",
                         1, cp, v),
              RecordStatus::Ok);
    EXPECT_EQ(v.text, QStringLiteral("A\r\n\r\nB"));
    ASSERT_EQ(readRecord("TITLE=A\xB6"
                         "B",
                         1, cp, v),
              RecordStatus::Ok);
    EXPECT_EQ(v.text, QStringLiteral("A\u00B6B"));  // a title keeps its pilcrow
    ASSERT_EQ(readRecord("L_OK=O\xB6K", 1, cp, v), RecordStatus::Ok);
    EXPECT_EQ(v.text, QStringLiteral("O\u00B6K"));
    ASSERT_EQ(readRecord("CHANGINGACTION=Beep\xB6"
                         "Beep",
                         1, cp, v),
              RecordStatus::Ok);
    EXPECT_EQ(v.text, QStringLiteral("Beep\r\nBeep"));
    ASSERT_EQ(readRecord("VARNAME=Count", 1, cp, v), RecordStatus::Ok);
    EXPECT_EQ(v.text, QStringLiteral("[Count]"));
}

// The value is decoded through the given code page: 0xE9 and 0x80 become é and € in 1252, and 0xC0
// becomes А in 1251.
TEST(ReadRecord, DecodesWithTheCodePage)
{
    RecordValue v;
    ASSERT_EQ(readRecord("TITLE=Caf\xE9 \x80", 1, CodePage::windows1252(), v), RecordStatus::Ok);
    EXPECT_EQ(v.text, QStringLiteral("Caf\u00E9 \u20AC"));
    const CodePage cyrillic(QStringLiteral("1251"));
    ASSERT_EQ(readRecord("TITLE=\xC0", 1, cyrillic, v), RecordStatus::Ok);
    EXPECT_EQ(v.text, QStringLiteral("\u0410"));
}

// A NUL fails even in 1252. An invalid UTF-8 pair fails, while the valid pair for é decodes.
TEST(ReadRecord, RejectsBytesTheCodePageCannotHold)
{
    RecordValue v;
    EXPECT_EQ(readRecord(QByteArrayView("TITLE=a\0b", 9), 1, CodePage::windows1252(), v), RecordStatus::BadBytes);
    const CodePage utf8(QStringLiteral("UTF-8"));
    EXPECT_EQ(readRecord("TITLE=\xFF\xFE", 1, utf8, v), RecordStatus::BadBytes);
    EXPECT_EQ(readRecord("TITLE=\xC3\xA9", 1, utf8, v), RecordStatus::Ok);
    EXPECT_EQ(v.text, QStringLiteral("\u00E9"));
}
