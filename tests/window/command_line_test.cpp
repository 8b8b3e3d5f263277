#include <gtest/gtest.h>

#include "app/command_line.h"

namespace tavrin {
namespace {

QStringList args(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out.append(QString::fromUtf8(a));
    return out;
}

TEST(CommandLine, PlayerNameWithAndWithoutExe)
{
    EXPECT_TRUE(isPlayerName(QStringLiteral("/usr/bin/DIVava5")));
    EXPECT_TRUE(isPlayerName(QStringLiteral("divAVA5.EXE")));
    EXPECT_FALSE(isPlayerName(QStringLiteral("/usr/bin/tavrin")));
    EXPECT_FALSE(isPlayerName(QStringLiteral("DIVava5.sh")));
}

TEST(CommandLine, PlayerTakesTheFileAfterRAndTheRestAsText)
{
    const CommandLine c = parseCommandLine(args({"/opt/DIVava5", "/r", "pub.pkg", "one", "two"}), "/opt/DIVava5");
    EXPECT_TRUE(c.player);
    EXPECT_EQ(c.publicationFile, QStringLiteral("pub.pkg"));
    EXPECT_EQ(c.commandLineText, QStringLiteral("one\rtwo"));
}

TEST(CommandLine, PlayerWithoutRFindsNoFile)
{
    EXPECT_TRUE(parseCommandLine(args({"DIVava5", "pub.pkg"}), "DIVava5").publicationFile.isEmpty());
    EXPECT_TRUE(parseCommandLine(args({"DIVava5"}), "DIVava5").publicationFile.isEmpty());
}

TEST(CommandLine, OwnFileAndEveryParameterAsText)
{
    const CommandLine c = parseCommandLine(args({"./tour", "a", "/b"}), "/home/u/tour");
    EXPECT_FALSE(c.player);
    EXPECT_EQ(c.publicationFile, QStringLiteral("/home/u/tour"));
    EXPECT_EQ(c.commandLineText, QStringLiteral("a\r/b"));
    EXPECT_TRUE(c.bypassPrintDialog);
}

TEST(CommandLine, Switches)
{
    struct Case {
        const char* parameter;
        bool bypass;
        const char* page;  // nullptr: no K page
    } cases[] = {
        {"/B", true, nullptr},           {"-b", true, nullptr},
        {"/kintro", false, "INTRO"},     {"-KSecond Page", false, "SECOND PAGE"},
        {"/K", false, nullptr},           // K without a name: the start page
        {"/boot/x.pkg", false, nullptr},  // a Linux path, not a B switch (mend)
        {"/bin", false, nullptr},         // more than one letter: no switch
        {"/k/tmp/x", false, nullptr},     // a path after K is no page name
        {"B", false, nullptr},           {"/", false, nullptr},
    };
    for (const Case& c : cases) {
        const CommandLine r =
            parseCommandLine(QStringList{QStringLiteral("tour"), QString::fromUtf8(c.parameter)}, "tour");
        SCOPED_TRACE(c.parameter);
        EXPECT_EQ(r.bypassPrintDialog, c.bypass);
        EXPECT_EQ(r.startPageName.has_value(), c.page != nullptr);
        if (c.page) {
            EXPECT_EQ(*r.startPageName, QString::fromUtf8(c.page));
        }
    }
}

TEST(CommandLine, LastKWithANameWins)
{
    const CommandLine c = parseCommandLine(args({"tour", "/kone", "/ktwo", "/k"}), "tour");
    ASSERT_TRUE(c.startPageName);
    EXPECT_EQ(*c.startPageName, QStringLiteral("TWO"));
}

TEST(CommandLine, RuntimeOptionsAreNotThePublications)
{
    const CommandLine c = parseCommandLine(args({"tour", "--screenshot", "s.png", "x", "--quit-after", "900"}), "tour");
    EXPECT_EQ(c.screenshotFile, QStringLiteral("s.png"));
    EXPECT_EQ(c.quitAfterMs, 900);
    EXPECT_EQ(c.commandLineText, QStringLiteral("x"));
}

TEST(CommandLine, InformationOptionsOnlyAsTheOnlyArgument)
{
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "--help"}), "/bin/tavrin").help);
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "-h"}), "/bin/tavrin").help);
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "--version"}), "/bin/tavrin").version);
    // After other parameters they belong to the publication.
    const CommandLine c = parseCommandLine(args({"./tour", "x", "--help"}), "/home/u/tour");
    EXPECT_FALSE(c.help);
    EXPECT_EQ(c.commandLineText, QStringLiteral("x\r--help"));
}

TEST(CommandLine, WithoutAnAppendedPublicationTheFirstParameterIsTheContainer)
{
    struct Case {
        std::initializer_list<const char*> arguments;
        const char* file;
        const char* text;
        bool none;
    };
    const Case cases[] = {
        {{"tavrin", "pub.pkg", "a", "/B"}, "pub.pkg", "a\r/B", false},
        {{"tavrin", "/R", "pub.pkg", "a"}, "pub.pkg", "a", false},
        {{"tavrin", "/r", "pub.pkg"}, "pub.pkg", "", false},
        {{"tavrin"}, "", "", true},
        {{"tavrin", "--screenshot", "x.png"}, "", "", true},  // only the runtime's own options
    };
    for (const Case& k : cases) {
        const CommandLine c = parseCommandLine(args(k.arguments), "/usr/bin/tavrin", false);
        EXPECT_EQ(c.publicationFile, QString::fromUtf8(k.file)) << k.file;
        EXPECT_EQ(c.commandLineText, QString::fromUtf8(k.text)) << k.file;
        EXPECT_EQ(c.noPublication, k.none) << k.file;
    }
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "pub.pkg", "/B"}), "/usr/bin/tavrin", false).bypassPrintDialog);
}

}  // namespace
}  // namespace tavrin
