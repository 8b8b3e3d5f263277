// The scenario reader: words and quotes, comments, the command table and the
// errors that stop a run before it starts.
#include <gtest/gtest.h>

#include "drive/scenario.h"

namespace tavrin::drive {
namespace {

TEST(ScenarioWords, SplitsOnBlanksAndKeepsQuotedBlanks)
{
    struct Case {
        const char* line;
        QStringList words;
    } cases[] = {
        {"click OK", {"click", "OK"}},
        {"  click\t OK  ", {"click", "OK"}},
        {"expect var Name \"two words\"", {"expect", "var", "Name", "two words"}},
        {"expect var Name \"\"", {"expect", "var", "Name", ""}},
        {"answer \"say \"\"hi\"\"\"", {"answer", "say \"hi\""}},
        {"type \"#not a comment\"", {"type", "#not a comment"}},
    };
    // Blanks and tabs split words. Inside quotes blanks stay, a doubled quote is one quote
    // character, an empty quoted pair gives an empty word, and "#" is text, not a comment.
    for (const Case& c : cases) {
        QStringList words;
        QString error;
        ASSERT_TRUE(splitScenarioLine(QString::fromUtf8(c.line), words, &error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(ScenarioWords, RejectsBadQuotes)
{
    // An unclosed quote, and a closing quote followed directly by more text, both fail and fill in
    // the error.
    for (const char* line : {"answer \"open", "answer \"a\"b"}) {
        QStringList words;
        QString error;
        EXPECT_FALSE(splitScenarioLine(QString::fromUtf8(line), words, &error)) << line;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Scenario, ReadsEveryCommandWithItsLine)
{
    // Comment lines, indented ones included, and empty lines make no command but still count for
    // line numbers; verbs match in any case, as "EXPECT VAR" shows, and a CRLF ending is accepted.
    const ScenarioParse p = parseScenario(QStringLiteral("# a comment\r\n"
                                                         "\n"
                                                         "wait\n"
                                                         "click OK\n"
                                                         "rclick Pic\n"
                                                         "dblclick Pic\n"
                                                         "hover Pic\n"
                                                         "leave Pic\n"
                                                         "focus Edit\n"
                                                         "type \"hello world\"\n"
                                                         "key \"{TAB 2}~\"\n"
                                                         "answer Yes\n"
                                                         "advance 1500\n"
                                                         "menu \"File/Open\"\n"
                                                         "var Count\n"
                                                         "page\n"
                                                         "   # indented comment\n"
                                                         "EXPECT VAR Count 3\n"
                                                         "expect page Start\n"
                                                         "screenshot out.png\n"
                                                         "quit"));
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    const Verb verbs[] = {Verb::Wait,  Verb::Click, Verb::RightClick, Verb::DoubleClick, Verb::Hover,      Verb::Leave,
                          Verb::Focus, Verb::Type,  Verb::Key,        Verb::Answer,      Verb::Advance,    Verb::Menu,
                          Verb::Var,   Verb::Page,  Verb::ExpectVar,  Verb::ExpectPage,  Verb::Screenshot, Verb::Quit};
    ASSERT_EQ(p.commands.size(), std::size(verbs));
    for (size_t i = 0; i < std::size(verbs); ++i)
        EXPECT_EQ(p.commands[i].verb, verbs[i]) << i;
    // "wait" is on the third line, after the comment and the empty line, and "quit" is on the
    // 21st.
    EXPECT_EQ(p.commands[0].line, 3);
    // commands[7] is "type"; its quotes are removed, leaving one argument with the blank kept.
    EXPECT_EQ(p.commands[7].args, QStringList{QStringLiteral("hello world")});
    // advance keeps its number in milliseconds rather than in args.
    EXPECT_EQ(p.commands[10].milliseconds, 1500);
    // For expect var and expect page the "var" or "page" word goes into the verb, leaving only the
    // name and value, or the page name, in args.
    EXPECT_EQ(p.commands[14].args, (QStringList{QStringLiteral("Count"), QStringLiteral("3")}));
    EXPECT_EQ(p.commands[15].args, QStringList{QStringLiteral("Start")});
    EXPECT_EQ(p.commands.back().line, 21);
}

TEST(Scenario, DragTakesANameAndAMove)
{
    // The quoted name keeps its blank, and the two numbers become dx and dy, which may be
    // negative.
    const ScenarioParse p = parseScenario(QStringLiteral("drag \"Big tile\" -12 40"));
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    ASSERT_EQ(p.commands.size(), 1u);
    EXPECT_EQ(p.commands[0].verb, Verb::Drag);
    EXPECT_EQ(p.commands[0].args.value(0), QStringLiteral("Big tile"));
    EXPECT_EQ(p.commands[0].dx, -12);
    EXPECT_EQ(p.commands[0].dy, 40);
}

TEST(Scenario, ErrorsNameTheLine)
{
    // advance rejects negative numbers, and drag rejects words, fractions and values out of range
    // such as 99999. Key arguments go through the key parser, so its own messages appear. The
    // quote error on the third line shows that empty lines are counted.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait\nclik OK", "line 2: unknown command \"clik\""},
        {"click", "line 1: click takes 1 argument"},
        {"click a b", "line 1: click takes 1 argument"},
        {"page now", "line 1: page takes no argument"},
        {"expect var X", "line 1: expect var takes 2 arguments"},
        {"expect page", "line 1: expect page takes 1 argument"},
        {"expect", "line 1: expect needs \"var\" or \"page\""},
        {"expect size 3", "line 1: expect needs \"var\" or \"page\", not \"size\""},
        {"advance soon", "line 1: advance needs a number of milliseconds"},
        {"advance -5", "line 1: advance needs a number of milliseconds"},
        {"drag Tile 10", "line 1: drag takes 3 arguments"},
        {"drag Tile ten 0", "line 1: drag needs a name and two whole numbers of pixels"},
        {"drag Tile 1.5 0", "line 1: drag needs a name and two whole numbers of pixels"},
        {"drag Tile 0 99999", "line 1: drag needs a name and two whole numbers of pixels"},
        {"key {NOSUCHKEY}", "line 1: Invalid key"},
        {"key {TAB", "line 1: Missing \"}\""},
        {"\n\nanswer \"open", "line 3: missing closing quote"},
    };
    // Every bad script gives one error that starts with its line number and yields no commands at
    // all, so a run stops before any command executes.
    for (const Case& c : cases) {
        const ScenarioParse p = parseScenario(QString::fromUtf8(c.text));
        EXPECT_EQ(p.error.toStdString(), c.error) << c.text;
        EXPECT_TRUE(p.commands.empty()) << c.text;
    }
}

}  // namespace
}  // namespace tavrin::drive
