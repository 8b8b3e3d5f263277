/*
 * Checks parseCommandLine and isPlayerName on argument lists built by args(), with the program's
 * own path passed separately as the second argument. A third argument of false marks a runtime
 * without an appended publication, where the first parameter names the container. The fourth
 * supplies the XSCREENSAVER_WINDOW value. Each test compares fields of the returned CommandLine:
 * the publication file, the parameters joined with "\r" as commandLineText, the switches, the
 * runtime options and the screen-saver mode.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace tavrin {
namespace {

// Converts UTF-8 literals into a QStringList; element 0 plays the part of the program name.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* a : list)
        out.append(QString::fromUtf8(a));
    return out;
}

TEST(CommandLine, PlayerNameWithAndWithoutExe)
{
    // The base name counts in any case, with or without ".EXE"; the folder is ignored and any
    // other extension is refused.
    EXPECT_TRUE(isPlayerName(QStringLiteral("/usr/bin/DIVava5")));
    EXPECT_TRUE(isPlayerName(QStringLiteral("divAVA5.EXE")));
    EXPECT_FALSE(isPlayerName(QStringLiteral("/usr/bin/tavrin")));
    EXPECT_FALSE(isPlayerName(QStringLiteral("DIVava5.sh")));
}

TEST(CommandLine, PlayerTakesTheFileAfterRAndTheRestAsText)
{
    // In the player form the argument after "/r" is the publication, and only the arguments after
    // it are joined with "\r" as text.
    const CommandLine c = parseCommandLine(args({"/opt/DIVava5", "/r", "pub.pkg", "one", "two"}), "/opt/DIVava5");
    EXPECT_TRUE(c.player);
    EXPECT_EQ(c.publicationFile, QStringLiteral("pub.pkg"));
    EXPECT_EQ(c.commandLineText, QStringLiteral("one\rtwo"));
}

TEST(CommandLine, PlayerWithoutRFindsNoFile)
{
    // Without "/r" no argument becomes the file, even one that looks like a publication.
    EXPECT_TRUE(parseCommandLine(args({"DIVava5", "pub.pkg"}), "DIVava5").publicationFile.isEmpty());
    EXPECT_TRUE(parseCommandLine(args({"DIVava5"}), "DIVava5").publicationFile.isEmpty());
}

TEST(CommandLine, OwnFileAndEveryParameterAsText)
{
    // Without the player name, the publication is the program's own path, not argv[0]; every
    // parameter, "/b" included, goes to the text, while "/b" also sets the bypass.
    const CommandLine c = parseCommandLine(args({"./tour", "a", "/b"}), "/home/u/tour");
    EXPECT_FALSE(c.player);
    EXPECT_EQ(c.publicationFile, QStringLiteral("/home/u/tour"));
    EXPECT_EQ(c.commandLineText, QStringLiteral("a\r/b"));
    EXPECT_TRUE(c.bypassPrintDialog);
}

TEST(CommandLine, Switches)
{
    // Rows check single-letter B and K switches in "/" or "-" form, either case; a page name after
    // K is upper-cased, as "SECOND PAGE" shows.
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
    // Only a K with a name replaces the page, so the final bare "/k" leaves "TWO".
    const CommandLine c = parseCommandLine(args({"tour", "/kone", "/ktwo", "/k"}), "tour");
    ASSERT_TRUE(c.startPageName);
    EXPECT_EQ(*c.startPageName, QStringLiteral("TWO"));
}

TEST(CommandLine, RuntimeOptionsAreNotThePublications)
{
    // The runtime options take their values with them, so only "x" is left as the publication's
    // text.
    const CommandLine c = parseCommandLine(args({"tour", "--screenshot", "s.png", "x", "--quit-after", "900"}), "tour");
    EXPECT_EQ(c.screenshotFile, QStringLiteral("s.png"));
    EXPECT_EQ(c.quitAfterMs, 900);
    EXPECT_EQ(c.commandLineText, QStringLiteral("x"));
}

TEST(CommandLine, InformationOptionsOnlyAsTheOnlyArgument)
{
    // Each of these is honoured when it is the only parameter.
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "--help"}), "/bin/tavrin").help);
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "-h"}), "/bin/tavrin").help);
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "--version"}), "/bin/tavrin").version);
    // After other parameters they belong to the publication.
    const CommandLine c = parseCommandLine(args({"./tour", "x", "--help"}), "/home/u/tour");
    // Here "--help" is an ordinary parameter and ends up in the text.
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
        // The third argument false marks a runtime with no appended publication, so the first
        // parameter becomes the file unless only runtime options are given.
        const CommandLine c = parseCommandLine(args(k.arguments), "/usr/bin/tavrin", false);
        EXPECT_EQ(c.publicationFile, QString::fromUtf8(k.file)) << k.file;
        EXPECT_EQ(c.commandLineText, QString::fromUtf8(k.text)) << k.file;
        EXPECT_EQ(c.noPublication, k.none) << k.file;
    }
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "pub.pkg", "/B"}), "/usr/bin/tavrin", false).bypassPrintDialog);
}

// The screen-saver modes: the Windows form of a program named "*.scr" (its
// first parameter's second letter) and the X11 front-ends' form.
TEST(CommandLine, ScreenSaverModes)
{
    // Rows cover both forms. A ".scr" name in any case reads the second letter of its first
    // parameter: none gives Configure, "c" ConfigureOwned, "s" or any other letter Run, "p"
    // Preview and "a" ChangePassword, with the next parameter read as a window in decimal or hex.
    // "-root" takes the window from the environment value when it is a number. "-window-id"
    // supplies its own, which wins.
    struct Case {
        std::initializer_list<const char*> arguments;
        const char* environment;  // XSCREENSAVER_WINDOW
        SaverMode mode;
        quint64 window;  // 0: none
        bool inWindow;
    };
    const Case cases[] = {
        {{"/opt/aquarium.scr"}, "", SaverMode::Configure, 0, false},
        {{"AQUARIUM.SCR", "/"}, "", SaverMode::Configure, 0, false},  // shorter than two characters
        {{"aquarium.scr", "/c"}, "", SaverMode::ConfigureOwned, 0, false},
        {{"aquarium.scr", "/c:1234"}, "", SaverMode::ConfigureOwned, 0, false},
        {{"aquarium.scr", "/s"}, "", SaverMode::Run, 0, false},
        {{"aquarium.scr", "-x"}, "", SaverMode::Run, 0, false},  // any other letter runs
        {{"aquarium.scr", "/p", "4660"}, "", SaverMode::Preview, 4660, false},
        {{"aquarium.scr", "/P", "0x1a00007"}, "", SaverMode::Preview, 0x1a00007, false},
        {{"aquarium.scr", "/p", "window"}, "", SaverMode::Preview, 0, false},  // not a number: none
        {{"aquarium.scr", "/p"}, "", SaverMode::Preview, 0, false},
        {{"aquarium.scr", "/a", "77"}, "", SaverMode::ChangePassword, 77, false},
        {{"aquarium", "/s"}, "", SaverMode::None, 0, false},  // only a ".scr" name
        {{"aquarium.scr.bak", "/s"}, "", SaverMode::None, 0, false},
        {{"aquarium", "-root"}, "0x400001", SaverMode::Run, 0x400001, true},
        {{"aquarium.scr", "-root"}, "0x400001", SaverMode::Run, 0x400001, true},
        {{"aquarium", "-root"}, "", SaverMode::Run, 0, false},  // no front-end window: the whole screen
        {{"aquarium", "-root"}, "garbage", SaverMode::Run, 0, false},
        {{"aquarium", "-window-id", "0x2c00003"}, "", SaverMode::Run, 0x2c00003, true},
        {{"aquarium", "-window-id", "99", "-root"}, "5", SaverMode::Run, 99, true},  // the given window wins
        {{"aquarium", "-window-id", "x"}, "", SaverMode::Run, 0, true},  // told apart by main: an error
        {{"aquarium", "/s"}, "0x400001", SaverMode::None, 0, false},  // the variable alone starts nothing
    };
    for (const Case& k : cases) {
        const QStringList a = args(k.arguments);
        SCOPED_TRACE(a.join(u' ').toStdString());
        // The publication is "/opt/" plus argv[0] in every row, so no saver argument is taken as
        // the file.
        const CommandLine c = parseCommandLine(a, QStringLiteral("/opt/") + a[0], true, QString::fromUtf8(k.environment));
        EXPECT_EQ(c.saver.mode, k.mode);
        EXPECT_EQ(c.saver.window.value_or(0), k.window);
        EXPECT_EQ(c.saverInWindow, k.inWindow);
        EXPECT_EQ(c.publicationFile, QStringLiteral("/opt/") + a[0]);
    }
}

TEST(CommandLine, ScreenSaverArgumentsStayThePublicationsButTheFrontEndOptionsDoNot)
{
    // The Windows saver parameters stay in the text, while "-root" and "-window-id" with its value
    // are removed.
    EXPECT_EQ(parseCommandLine(args({"a.scr", "/p", "12"}), "/opt/a.scr").commandLineText, QStringLiteral("/p\r12"));
    const CommandLine c = parseCommandLine(args({"a", "-root", "x", "-window-id", "5"}), "/opt/a");
    EXPECT_EQ(c.commandLineText, QStringLiteral("x"));
    // A runtime without a publication plays the container named after them.
    const CommandLine bare = parseCommandLine(args({"tavrin", "-root", "pub.pkg"}), "/usr/bin/tavrin", false);
    EXPECT_EQ(bare.publicationFile, QStringLiteral("pub.pkg"));
    EXPECT_EQ(bare.saver.mode, SaverMode::Run);
    // A bare runtime named as a screen saver has nothing to run.
    EXPECT_TRUE(parseCommandLine(args({"tavrin.scr", "/s"}), "/usr/bin/tavrin.scr", false).noPublication);
}

TEST(CommandLine, ANamedContainerMakesThePlayersWindow)
{
    // namedContainer is set when the file was named on the command line, after "/R" or as a bare
    // runtime's first parameter, and not when the program is itself the publication.
    EXPECT_TRUE(parseCommandLine(args({"DIVava5", "/R", "p.pkg"}), "/opt/DIVava5").namedContainer);
    EXPECT_TRUE(parseCommandLine(args({"tavrin", "p.pkg"}), "/usr/bin/tavrin", false).namedContainer);
    EXPECT_FALSE(parseCommandLine(args({"./tour", "p.pkg"}), "/home/u/tour").namedContainer);
}

}  // namespace
}  // namespace tavrin
