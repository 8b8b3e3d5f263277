// The value words of the object actions: colours, fill patterns, font
// style words, character sets and whole numbers.
#include <gtest/gtest.h>

#include "actions/object_values.h"

namespace tavrin::object_values {
namespace {

TEST(ObjectValues, Colours)
{
    // Each case pairs a text with the colour expected, or nullopt where it is refused. Since
    // "255,0,0" gives 0x0000FF and "0,128,255" gives 0xFF8000, the first number lands in the
    // lowest byte, and "7" or "7,8" fill only the leading parts. Spaces around the numbers are
    // allowed, but four parts, a part above 255, a negative part or a non-number are refused.
    const struct {
        const char* text;
        std::optional<quint32> value;
    } cases[] = {
        {"Red", 0x0000FF},        {"red", 0x0000FF},          {"clRed", 0x0000FF},       {"Navy", 0x800000},
        {"BtnFace", 0xFF00000F},  {"WindowText", 0xFF000008}, {"MoneyGreen", 0xC0DCC0},  {"255,0,0", 0x0000FF},
        {"0,128,255", 0xFF8000},  {" 1 , 2 , 3 ", 0x030201},  {"7", 0x000007},           {"7,8", 0x000807},
        {"", std::nullopt},       {"Reddish", std::nullopt},  {"1,2,3,4", std::nullopt}, {"1,2,256", std::nullopt},
        {"-1,0,0", std::nullopt}, {"1,x,3", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colour(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ObjectValues, PatternsStylesCharsetsAndNumbers)
{
    // Pattern names match in any case, a number passes through unchanged, and an unknown name
    // gives -1.
    EXPECT_EQ(fillPattern(QStringLiteral("solid")), 0);
    EXPECT_EQ(fillPattern(QStringLiteral("HOLLOW")), 1);
    EXPECT_EQ(fillPattern(QStringLiteral("17")), 17);
    EXPECT_EQ(fillPattern(QStringLiteral("dots")), -1);

    // No words give 0. Bold is 1 and italic 2, so "italic,BOLD" gives 3. The words need no
    // separator, since 13 is bold's 1 plus the other two words run together.
    EXPECT_EQ(fontStyle(QString()), 0);
    EXPECT_EQ(fontStyle(QStringLiteral("Bold")), 1);
    EXPECT_EQ(fontStyle(QStringLiteral("italic,BOLD")), 3);
    EXPECT_EQ(fontStyle(QStringLiteral("boldunderlinestrikeout")), 13);

    // A name that is not known falls back to 1, and no error is raised.
    EXPECT_EQ(charset(QStringLiteral("ANSI_CHARSET")), 0);
    EXPECT_EQ(charset(QStringLiteral("russian_charset")), 204);
    EXPECT_EQ(charset(QStringLiteral("238")), 238);
    EXPECT_EQ(charset(QStringLiteral("Klingon")), 1);

    // Spaces are trimmed and a sign is read, but "12.5" is refused and yields the fallback, which
    // is 0 unless a second argument such as 15 is given.
    EXPECT_EQ(wholeNumber(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(wholeNumber(QStringLiteral("-3")), -3);
    EXPECT_EQ(wholeNumber(QStringLiteral("12.5")), 0);
    EXPECT_EQ(wholeNumber(QStringLiteral("x"), 15), 15);
}

}  // namespace
}  // namespace tavrin::object_values
