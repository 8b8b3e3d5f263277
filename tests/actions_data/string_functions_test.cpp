/*
 * Tests the string helpers: integer parsing, length, substring, deletion and insertion with
 * 1-based positions, case conversion, search, replace, splitting, and Windows-style path parts.
 * Inputs are written as UTF-8 and converted by s. Search returns a 1-based position, with 0
 * meaning not found.
 */
#include <gtest/gtest.h>

#include "actions/string_functions.h"

using namespace tavrin;

namespace {
// Lets non-ASCII test input be spelled as escaped UTF-8 bytes.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
}  // namespace

// Accepts blanks around the number, an optional sign, and hex with "$" or "0x". Values are limited
// to 32 bits: "$FFFFFFFF" gives -1, "2147483648" overflows to 0, and "-2147483648" still fits.
// Fractions, trailing letters, a lone sign or prefix, and a full-width digit all give 0.
// parseInteger returns an empty optional on failure, which integerOrZero cannot tell apart from
// "0".
TEST(Strings, Integers)
{
    struct Case {
        const char* text;
        qint64 value;
    } cases[] = {
        {"12", 12},
        {" -3 ", -3},
        {"+4", 4},
        {"$1F", 31},
        {"0x10", 16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483648", -2147483648LL},
        {"1.5", 0},
        {"12abc", 0},
        {"", 0},
        {"-", 0},
        {"$", 0},
        {"１", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(integerOrZero(s(c.text)), c.value) << c.text;
    EXPECT_FALSE(parseInteger(QStringLiteral("x")).has_value());
    EXPECT_EQ(parseInteger(QStringLiteral("0")), 0);
}

TEST(Strings, LengthPartsAndInsertion)
{
    EXPECT_EQ(strLen(QString()), QStringLiteral("0"));
    // Counts characters, not bytes: "abcé" has 4, and the result is returned as text.
    EXPECT_EQ(strLen(s("abc\xc3\xa9")), QStringLiteral("4"));

    // A start below 1 is treated as 1 with the count unchanged: (-5, 2) gives "ab". A start past
    // the end, or a count of 0 or less, gives empty text.
    struct Sub {
        const char* text;
        qint64 start, count;
        const char* result;
    } subs[] = {
        {"abcdef", 0, 3, "abc"}, {"abcdef", 2, 3, "bcd"}, {"abcdef", -5, 2, "ab"}, {"abcdef", 5, 10, "ef"},
        {"abcdef", 7, 1, ""},    {"abcdef", 6, 1, "f"},   {"abcdef", 2, 0, ""},    {"abcdef", 2, -1, ""},
    };
    for (const Sub& c : subs)
        EXPECT_EQ(subStr(s(c.text), c.start, c.count), s(c.result)) << c.start << "," << c.count;

    // Unlike subStr, a start of 0 changes nothing. A start past the end or a count of 0 also
    // changes nothing, and a count past the end deletes up to the end.
    struct Del {
        const char* text;
        qint64 start, count;
        const char* result;
    } dels[] = {
        {"abcdef", 2, 2, "adef"},   {"abcdef", 1, 1, "bcdef"},  {"abcdef", 5, 10, "abcd"},
        {"abcdef", 0, 2, "abcdef"}, {"abcdef", 7, 1, "abcdef"}, {"abcdef", 3, 0, "abcdef"},
    };
    for (const Del& c : dels)
        EXPECT_EQ(strDel(s(c.text), c.start, c.count), s(c.result)) << c.start << "," << c.count;

    // The insert goes before the character at the given position. A position of 0 or less acts as
    // 1, and anything past the length appends.
    struct Ins {
        const char* insert;
        const char* target;
        qint64 position;
        const char* result;
    } inss[] = {
        {"XY", "abc", 1, "XYabc"},  {"XY", "abc", 2, "aXYbc"}, {"XY", "abc", 3, "abXYc"},  {"XY", "abc", 4, "abcXY"},
        {"XY", "abc", 99, "abcXY"}, {"XY", "abc", 0, "XYabc"}, {"XY", "abc", -3, "XYabc"}, {"XY", "", 1, "XY"},
    };
    for (const Ins& c : inss)
        EXPECT_EQ(strIns(s(c.insert), s(c.target), c.position), s(c.result)) << c.position;
}

TEST(Strings, CaseKeepsLength)
{
    // Mapping is one character to one: ÿ becomes Ÿ, and ß is not expanded, so "straße" stays 6
    // long.
    EXPECT_EQ(strUpper(s("abc \xc3\xa9\xc3\xbf")), s("ABC \xc3\x89\xc5\xb8"));
    EXPECT_EQ(strLower(s("ABC \xc3\x89")), s("abc \xc3\xa9"));
    EXPECT_EQ(strUpper(s("stra\xc3\x9f"
                         "e"))
                  .size(),
              6);  // ß stays one character
}

// By default the comparison ignores case, including é against É, and the first match is returned:
// "c" in "abcabc" is at 3. An empty search string gives 1. The first flag makes the comparison
// case-sensitive, and setting either of the other two flags also makes it exact.
// wantsCaseSensitive finds "casesensitive" anywhere in the text, ignoring case, but needs the
// whole word.
TEST(Strings, Search)
{
    struct Case {
        const char* find;
        const char* text;
        SearchOptions options;
        qint64 position;
    } cases[] = {
        {"B", "abc", {}, 2},
        {"B", "abc", {true, false, false}, 0},
        {"b", "abc", {true, false, false}, 2},
        {"xyz", "abc", {}, 0},
        {"", "abc", {}, 1},
        {"\xc3\xa9", "CAF\xc3\x89", {}, 4},
        {"c", "abcabc", {}, 3},
        // A literal on either side: compared as written on both sides.
        {"b", "aBc", {false, true, false}, 0},
        {"B", "aBc", {false, true, false}, 2},
        {"b", "abc", {false, true, false}, 2},
        {"b", "abc", {false, false, true}, 2},
        {"B", "abc", {false, false, true}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchStr(s(c.find), s(c.text), c.options), c.position) << c.find << " in " << c.text;
    EXPECT_TRUE(wantsCaseSensitive(QStringLiteral("casesensitive")));
    EXPECT_TRUE(wantsCaseSensitive(QStringLiteral("x CaseSensitive y")));
    EXPECT_FALSE(wantsCaseSensitive(QStringLiteral("Case")));
}

// Matches are replaced left to right without overlap, and the inserted text is never searched
// again: "aaaa" with "aa" replaced by "a" gives "aa". The search ignores case unless cs is set,
// and an empty search string leaves the text unchanged.
TEST(Strings, Replace)
{
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        bool cs;
        const char* result;
    } cases[] = {
        {"aXbxc", "x", "-", false, "a-b-c"},
        {"aXbxc", "x", "-", true, "aXb-c"},
        {"aaaa", "aa", "a", false, "aa"},  // no overlap, no rescan
        {"abab", "ab", "abab", false, "abababab"},
        {"abc", "", "z", false, "abc"},  // empty search: unchanged
        {"", "a", "z", false, ""},
        {"Caf\xc3\xa9 CAF\xc3\x89", "caf\xc3\xa9", "tea", false, "tea tea"},
        {"abc", "abc", "", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strReplace(s(c.text), s(c.find), s(c.with), c.cs), s(c.result)) << c.text;
}

// A single final empty piece is dropped: "a,,b," gives three pieces and "," gives one empty piece.
// Empty text gives no pieces, and an empty delimiter returns the whole text as one piece.
TEST(Strings, Parse)
{
    struct Case {
        const char* text;
        const char* delimiter;
        QStringList pieces;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {"a,b", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"", ",", {}},
        {",", ",", {""}},
        {"a--b--c", "--", {"a", "b", "c"}},
        {"aXbxc", "x", {"aXb", "c"}},  // the delimiter is matched case-sensitively
        {"whole", "", {"whole"}},
        {"none", ";", {"none"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strParse(s(c.text), s(c.delimiter)), c.pieces) << c.text;
}

// The folder keeps its trailing backslash. The drive is "X:", or "\\server\share" for a UNC path.
// The extension starts at the last dot in the name only, so a dot in a folder name is ignored, and
// "name." has the extension ".". changeFileExt replaces the extension or appends one, and an empty
// extension strips it.
TEST(Strings, PathParts)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
        const char* drive;
    } cases[] = {
        {"C:\\Pub\\Data\\file.txt", "C:\\Pub\\Data\\", "file.txt", ".txt", "C:"},
        {"C:file.tar.gz", "C:", "file.tar.gz", ".gz", "C:"},
        {"\\\\server\\share\\dir\\f", "\\\\server\\share\\dir\\", "f", "", "\\\\server\\share"},
        {"\\\\server", "\\\\", "server", "", "\\\\server"},
        {"dir.d\\noext", "dir.d\\", "noext", "", ""},
        {"name.", "", "name.", ".", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const QString p = s(c.path);
        EXPECT_EQ(extractFilePath(p), s(c.folder)) << c.path;
        EXPECT_EQ(extractFileName(p), s(c.name)) << c.path;
        EXPECT_EQ(extractFileExt(p), s(c.ext)) << c.path;
        EXPECT_EQ(extractFileDrive(p), s(c.drive)) << c.path;
    }
    EXPECT_EQ(changeFileExt(QStringLiteral("C:\\a\\b.txt"), QStringLiteral(".bak")), QStringLiteral("C:\\a\\b.bak"));
    EXPECT_EQ(changeFileExt(QStringLiteral("C:\\a.d\\b"), QStringLiteral(".bak")), QStringLiteral("C:\\a.d\\b.bak"));
    EXPECT_EQ(changeFileExt(QStringLiteral("b.txt"), QString()), QStringLiteral("b"));
}
