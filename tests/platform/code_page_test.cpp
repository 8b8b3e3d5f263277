/*
 * Tests CodePage: single-byte decoding through character() and decode(), a round trip of all 256
 * byte values, '?' substitution and the lossless flag on encode, and code pages chosen by number,
 * including the fallback for an unknown name.
 */
#include <gtest/gtest.h>

#include "platform/code_page.h"

using tavrin::CodePage;

TEST(CodePage, Windows1252DecodesTheHighRange)
{
    const CodePage& cp = CodePage::windows1252();
    struct Case {
        unsigned char byte;
        char16_t expected;
    } cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x85, 0x2026}, {0x92, 0x2019}, {0x9F, 0x0178},
        {0xB6, 0x00B6}, {0xE9, 0x00E9}, {0x81, 0x0081}, {0x00, 0x0000}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp.character(c.byte).unicode(), c.expected) << int(c.byte);
        const char b = char(c.byte);
        // The one-byte decode must agree with the per-byte character() lookup for the same byte.
        EXPECT_EQ(cp.decode(QByteArrayView(&b, 1)), QString(QChar(c.expected))) << int(c.byte);
    }
}

TEST(CodePage, EveryByteRoundTrips)
{
    const CodePage& cp = CodePage::windows1252();
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // Starts false, so the test proves encode sets it to true on success.
    bool lossless = false;
    EXPECT_EQ(cp.encode(cp.decode(all), &lossless), all);
    EXPECT_TRUE(lossless);
}

TEST(CodePage, UnencodableCharactersBecomeQuestionMarks)
{
    // Starts true, so the test proves encode clears it when a character has no byte.
    bool lossless = true;
    // Only the character with no byte becomes '?'; U+20AC encodes back to 0x80, matching the
    // decode table tested above.
    EXPECT_EQ(CodePage::windows1252().encode(QStringLiteral("a\u4E2Db\u20AC"), &lossless), QByteArray("a?b\x80"));
    EXPECT_FALSE(lossless);
}

TEST(CodePage, OtherCodePagesByNumber)
{
    CodePage cyrillic(QStringLiteral("1251"));
    EXPECT_TRUE(cyrillic.ok());
    EXPECT_EQ(cyrillic.character(0xC0), QChar(0x0410));  // А
    EXPECT_EQ(cyrillic.encode(QString(QChar(0x0410))), QByteArray("\xC0"));
    CodePage unknown(QStringLiteral("no-such-code-page"));
    EXPECT_FALSE(unknown.ok());
    // An unknown name reports not ok yet still decodes, giving the same character for 0x80 as
    // windows1252 does in the first test.
    EXPECT_EQ(unknown.character(0x80), QChar(0x20AC));
}
