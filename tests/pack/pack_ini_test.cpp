/*
 * Tests the pack.ini reader and writer, and the matcher built from its [exclude] patterns.
 * `parsePackIni` fills a `PackIni` from four sections: [library] header keys, [names] member
 * names, [kinds] member kinds, and [exclude] patterns one per line. On failure it returns false
 * with an error that names the line or the fault. `writePackIni` output must parse back to the
 * same header, names, kinds and patterns. `ExcludePatterns::match` returns the text of the pattern
 * that matched a relative path, or an empty string.
 */
#include <gtest/gtest.h>

#include "tools/pack/pack_ini.h"

using namespace tavrin;
using namespace tavrin::pack;

TEST(PackIni, ReadsLibraryNamesAndKinds)
{
    // Section and key names match regardless of case ("[Library]", "runmode"), CRLF line ends are
    // accepted, and spaces around "=" are dropped.
    const QString text = QStringLiteral("; comment\r\n"
                                        "[Library]\r\n"
                                        "runmode = 1\r\n"
                                        "SingleInstance=1\r\n"
                                        "SplashImage=C:\\Pub\\splash.png\r\n"
                                        "PreviewImage=prev.bmp\r\n"
                                        "TestRun=2\r\n"
                                        "StartPage=4\r\n"
                                        "[names]\r\n"
                                        "images\\a.png=C:\\Pub\\A.png\r\n"
                                        "b=embedded:\\\\\\b\r\n"
                                        "[kinds]\r\n"
                                        "plug/x.dll=10\r\n");
    PackIni ini;
    QString error;
    ASSERT_TRUE(parsePackIni(text, ini, &error)) << qPrintable(error);
    EXPECT_EQ(ini.header.runMode, 1);
    EXPECT_EQ(ini.header.singleInstance, 1);
    EXPECT_EQ(ini.header.splashImage, QStringLiteral("C:\\Pub\\splash.png"));
    EXPECT_EQ(ini.header.previewImage, QStringLiteral("prev.bmp"));
    EXPECT_EQ(ini.header.testRun, 2);
    EXPECT_EQ(ini.header.startPage, 4);
    ASSERT_EQ(ini.names.size(), 2);
    // A [names] key has its backslashes turned into slashes, since it is a path in the source
    // folder. The value is kept exactly, backslashes and all.
    EXPECT_EQ(ini.names[0].first, QStringLiteral("images/a.png"));
    EXPECT_EQ(ini.names[0].second, QStringLiteral("C:\\Pub\\A.png"));
    EXPECT_EQ(ini.names[1].second, QStringLiteral("embedded:\\\\\\b"));
    ASSERT_EQ(ini.kinds.size(), 1);
    EXPECT_EQ(ini.kinds[0].second, 10);
}

TEST(PackIni, RejectsBadLinesWithTheirNumber)
{
    // Each text must be refused, and its error must contain the fragment. Line numbers count from
    // 1, including the section header line.
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"[library]\nRunMode=abc\n", "line 2"},   {"[library]\nRunMode=300\n", "bad value"},
        {"[library]\nColour=1\n", "unknown key"}, {"[other]\n", "unknown section"},
        {"RunMode=1\n", "outside any section"},   {"[library\n", "unclosed"},
        {"[library]\njust words\n", "KEY=VALUE"}, {"[kinds]\na=-1\n", "kind"},
    };
    // A fresh PackIni for each case, so nothing from an earlier parse carries over.
    for (const Case& c : cases) {
        PackIni ini;
        QString error;
        EXPECT_FALSE(parsePackIni(QString::fromLatin1(c.text), ini, &error)) << c.text;
        EXPECT_TRUE(error.contains(QLatin1String(c.fragment))) << c.text << " -> " << qPrintable(error);
    }
}

TEST(PackIni, WriteThenReadGivesTheSameHeader)
{
    PackIni ini;
    // A negative value checks that header numbers are not limited to unsigned values when written
    // and read back.
    ini.header.reservedValue = -7;
    ini.header.runMode = 0;
    ini.header.changeDisplay = 1;
    ini.header.displayWidth = 1024;
    ini.header.displayHeight = 768;
    ini.header.displayBits = 32;
    ini.header.testRun = 1;
    ini.header.debugArgument = QStringLiteral("-x");
    ini.header.iconFile = QStringLiteral("C:\\a.ico");
    ini.names.append({QStringLiteral("C/x.png"), QStringLiteral("C:\\x.png")});
    ini.kinds.append({QStringLiteral("C/x.png"), 0});
    ini.exclude = QStringList{QStringLiteral("*.psd"), QStringLiteral("drafts/old")};
    PackIni back;
    // A null error pointer is accepted by the parser.
    ASSERT_TRUE(parsePackIni(writePackIni(ini), back, nullptr));
    EXPECT_EQ(back.header.reservedValue, -7);
    EXPECT_EQ(back.header.displayWidth, 1024);
    EXPECT_EQ(back.header.displayBits, 32);
    EXPECT_EQ(back.header.debugArgument, QStringLiteral("-x"));
    EXPECT_EQ(back.header.iconFile, QStringLiteral("C:\\a.ico"));
    // Names, kinds and patterns must come back in the order they were written.
    EXPECT_EQ(back.names, ini.names);
    EXPECT_EQ(back.kinds, ini.kinds);
    EXPECT_EQ(back.exclude, ini.exclude);
}

TEST(PackIni, ExcludeTakesOnePatternALine)
{
    PackIni ini;
    QString error;
    ASSERT_TRUE(parsePackIni(QStringLiteral("[exclude]\n*.psd\n; a comment\n  drafts/  \n\\raw\\*.wav\na=b.txt\n"), ini,
                             &error))
        << qPrintable(error);
    EXPECT_EQ(ini.exclude, (QStringList{"*.psd", "drafts", "raw/*.wav", "a=b.txt"}));
    EXPECT_FALSE(parsePackIni(QStringLiteral("[exclude]\n/\n"), ini, &error));
    EXPECT_TRUE(error.contains(QLatin1String("line 2"))) << qPrintable(error);
}

TEST(PackIni, ExcludePatternsMatchNamesOrWholePaths)
{
    // A pattern without a slash is tried against each part of the path. A pattern with a slash is
    // tried against the whole path from the top. Case is ignored, and "?" and "[ab]" stand for one
    // character.
    const ExcludePatterns patterns(QStringList{"*.psd", "drafts", "raw/*.wav", "notes?.txt", "[ab].bin"});
    struct Case {
        const char* path;
        const char* pattern;  // "" when nothing matches
    } cases[] = {
        {"cover.psd", "*.psd"},       {"images/deep/COVER.PSD", "*.psd"},  // any folder, any case
        {"drafts", "drafts"},         {"chapter/drafts", "drafts"},        // a name in any folder
        {"drafts.txt", ""},           {"raw/a.wav", "raw/*.wav"},
        {"raw/sub/a.wav", ""},        {"music/raw/a.wav", ""},  // "*" stays in one part; whole paths
        {"notes1.txt", "notes?.txt"}, {"notes12.txt", ""},
        {"a.bin", "[ab].bin"},        {"c.bin", ""},
    };
    // The first matching pattern's text is returned, so the expected value also shows which
    // pattern fired.
    for (const Case& c : cases)
        EXPECT_EQ(patterns.match(QString::fromLatin1(c.path)), QString::fromLatin1(c.pattern)) << c.path;
}
