/*
 * Tests parseMciCommand, which splits an MCI command string into its verb, its device, the wait
 * and notify flags, and the remaining words. When it returns nothing, it reports a numeric error
 * through its out parameter. Each ParseCase lists the expected parts, with the remaining words
 * joined by bars. The other tests cover valueAfter lookups and mciErrorText.
 */
#include <gtest/gtest.h>

#include "platform/mci_command.h"

namespace tavrin::test {
namespace {

struct ParseCase {
    const char* text;
    int error;
    const char* verb;
    const char* device;
    bool wait, notify;
    const char* words;  // joined by "|"
};

// The verb and unquoted words come back in lower case, while the device keeps its case, and quotes
// let a path hold spaces. Wait and notify are taken out of the words as flags. An empty line gives
// 267, an unknown verb 261, a verb with no device 292, and an unclosed quote 294.
TEST(MciCommand, ReadsTheCommandsPublicationsSend)
{
    // clang-format off
    const ParseCase cases[] = {
        {"open C:\\snd\\a.wav type waveaudio alias s", 0, "open", "C:\\snd\\a.wav", false, false, "type|waveaudio|alias|s"},
        {"open \"C:\\My Sounds\\a b.mid\" alias Tune", 0, "open", "C:\\My Sounds\\a b.mid", false, false, "alias|tune"},
        {"PLAY s FROM 0 TO 500 WAIT", 0, "play", "s", true, false, "from|0|to|500"},
        {"play s notify", 0, "play", "s", false, true, ""},
        {"status s length", 0, "status", "s", false, false, "length"},
        {"status s time format", 0, "status", "s", false, false, "time|format"},
        {"set s time format milliseconds", 0, "set", "s", false, false, "time|format|milliseconds"},
        {"set s audio all off", 0, "set", "s", false, false, "audio|all|off"},
        {"setaudio s volume to 500", 0, "setaudio", "s", false, false, "volume|to|500"},
        {"seek s to start", 0, "seek", "s", false, false, "to|start"},
        {"window s handle 1234", 0, "window", "s", false, false, "handle|1234"},
        {"close all", 0, "close", "all", false, false, ""},
        {"  pause   s  ", 0, "pause", "s", false, false, ""},
        // A quoted word keeps its case and may be "wait" without meaning it.
        {"open \"Wait\" alias \"MixedCase\"", 0, "open", "Wait", false, false, "alias|MixedCase"},
        {"", 267, "", "", false, false, ""},
        {"   ", 267, "", "", false, false, ""},
        {"fly s", 261, "", "", false, false, ""},
        {"play", 292, "", "", false, false, ""},
        {"open \"a.wav alias s", 294, "", "", false, false, ""},
    };
    // clang-format on
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at -1 shows that a success writes 0 and does not leave the variable untouched.
        int error = -1;
        const std::optional<MciCommand> command = parseMciCommand(QString::fromLatin1(c.text), &error);
        EXPECT_EQ(error, c.error);
        // Only a zero error comes with a command, and the ASSERT stops the case before a missing
        // command is read.
        ASSERT_EQ(command.has_value(), c.error == 0);
        if (!command)
            continue;
        EXPECT_EQ(command->verb, QLatin1String(c.verb));
        EXPECT_EQ(command->device, QLatin1String(c.device));
        EXPECT_EQ(command->wait, c.wait);
        EXPECT_EQ(command->notify, c.notify);
        EXPECT_EQ(command->words.join(u'|'), QLatin1String(c.words));
    }
}

TEST(MciCommand, FindsTheValueAfterAKeyword)
{
    int error = 0;
    const std::optional<MciCommand> c = parseMciCommand(QStringLiteral("play s from 10 to"), &error);
    ASSERT_TRUE(c);
    // valueAfter gives the word after the keyword, and nothing when the keyword is the last word
    // or is absent.
    EXPECT_EQ(c->valueAfter(QStringLiteral("from")), QStringLiteral("10"));
    EXPECT_FALSE(c->valueAfter(QStringLiteral("to")));  // last word
    EXPECT_FALSE(c->valueAfter(QStringLiteral("alias")));
}

TEST(MciCommand, EveryErrorNumberHasItsText)
{
    // Each listed code must have its own text, and any other number gets the fallback text.
    for (int code : {257, 259, 261, 263, 266, 267, 270, 273, 274, 275, 276, 282, 289, 292, 293, 294, 296}) {
        SCOPED_TRACE(code);
        EXPECT_NE(mciErrorText(code), QStringLiteral("Unknown error code"));
    }
    EXPECT_EQ(mciErrorText(12345), QStringLiteral("Unknown error code"));
}

}  // namespace
}  // namespace tavrin::test
