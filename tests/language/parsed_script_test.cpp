/*
 * Tests the script parser from raw text upward. It covers splitting text into lines, cutting one
 * line into its command and quoted parameters, classifying each line of a ParsedScript, finding
 * labels and enclosing blocks, and reusing parses through ScriptCache. Most tests are tables that
 * feed text through one function and compare the pieces that come back. ParsedScript lines are
 * numbered from 1.
 */
#include <gtest/gtest.h>

#include "language/parsed_script.h"
#include "language/script_cache.h"

namespace tavrin {
namespace {

TEST(ScriptLines, SplitAtCrLfCrOrLf)
{
    // CR LF, a lone CR and a lone LF each end a line, so LF followed by CR is two breaks and
    // leaves an empty line. A final break adds no empty line, and empty text has no lines.
    struct Case {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n", {"a"}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {}},
        {"\r\n\r\nx", {"", "", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitScriptLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(ScriptLines, CommandEndsAtTheFirstSpaceOrQuote)
{
    // When a double quote follows, the command stops at the first space or at the quote itself,
    // and only a space ends it, so a tab before the quote stays in. Without a quote, or with the
    // quote at the very start, the whole trimmed line is the command.
    struct Case {
        const char* line;
        const char* command;
    } cases[] = {
        {"GotoNextPage", "GotoNextPage"},
        {"GotoNextPage ", "GotoNextPage"},
        // No double quote on the line: the whole trimmed line is the command.
        {"GotoNextPage // next", "GotoNextPage // next"},
        {"SetVar \"[a]\" \"1\"", "SetVar"},
        {"SetVar\"[a]\" \"1\"", "SetVar"},
        {"AlertBox\t\"x\" \"y\"", "AlertBox\t"},
        {":Start here", ":Start here"},
        {"  EndIf\t", "EndIf"},
        {"\"only\"", "\"only\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandOf(QString::fromLatin1(c.line)), QString::fromLatin1(c.command)) << c.line;
}

TEST(ScriptLines, ParametersAreTheQuotedStrings)
{
    // Only the text between pairs of quotes counts, empty pairs included, and words outside the
    // quotes are skipped. An unclosed last quote is dropped and flagged in quoteLeftOpen, and at
    // most ten values are kept.
    struct Case {
        const char* line;
        QStringList values;
        bool open;
    } cases[] = {
        {"SetVar \"[a]\" \"1\"", {"[a]", "1"}, false},
        {"SetVar \"[a]\" \"1", {"[a]"}, true},
        {"X \"\" between \"b c\" after", {"", "b c"}, false},
        {"X\"1\"\"2\"", {"1", "2"}, false},
        {"Return", {}, false},
        // Scanning stops when the tenth closes: the eleventh is never read.
        {"X \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"9\" \"10\" \"11",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         false},
    };
    for (const Case& c : cases) {
        const RawParameters p = parseParameters(QString::fromLatin1(c.line));
        EXPECT_EQ(p.quoteLeftOpen, c.open) << c.line;
        // The ASSERT stops the test before the loop below could index past the values actually
        // found.
        ASSERT_EQ(p.count, c.values.size()) << c.line;
        for (int i = 0; i < p.count; ++i)
            EXPECT_EQ(p.values[size_t(i)], c.values[i]) << c.line;
    }
}

TEST(ParsedScript, ClassifiesLines)
{
    // The kept text has its leading spaces trimmed, keywords such as "else" match in any case, and
    // an action's command is stored in upper case.
    const ParsedScript script(
        QStringLiteral("  . note\r\n:Top\r\n\r\nelse\r\nEndWhile\r\nSetVar \"[a]\" \"1\"\r\nENDIF x"));
    ASSERT_EQ(script.lineCount(), 7);
    EXPECT_EQ(script.line(1).form, LineForm::Comment);
    EXPECT_EQ(script.line(1).text, QStringLiteral(". note"));
    EXPECT_EQ(script.line(2).form, LineForm::Label);
    EXPECT_EQ(script.line(3).form, LineForm::Empty);
    EXPECT_EQ(script.line(4).keyword, BlockKeyword::Else);
    EXPECT_EQ(script.line(5).keyword, BlockKeyword::EndWhile);
    EXPECT_EQ(script.line(6).form, LineForm::Action);
    EXPECT_EQ(script.line(6).command, QStringLiteral("SETVAR"));
    EXPECT_EQ(script.line(6).parameters.count, 2);
    // "ENDIF x" has no quote, so its command is the whole line: an action.
    EXPECT_EQ(script.line(7).form, LineForm::Action);
    // A number outside 1..lineCount gives an Empty line instead of failing.
    EXPECT_EQ(script.line(8).form, LineForm::Empty);
    EXPECT_EQ(script.line(0).form, LineForm::Empty);
}

TEST(ParsedScript, FindsLabelsIgnoringCase)
{
    const ParsedScript script(QStringLiteral("x\r\n  :Start  \r\n:start\r\n:Other thing"));
    struct Case {
        const char* label;
        int line;
    } cases[] = {{"Start", 2}, {":start", 2}, {"  START ", 2}, {"other thing", 4}, {"Missing", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(script.findLabel(QString::fromLatin1(c.label)), c.line) << c.label;
}

TEST(ParsedScript, BackwardSearchFindsTheEnclosingBlock)
{
    const ParsedScript script(QStringLiteral("While \"1\" \"=\" \"1\"\r\n"   // 1
                                             "Loop \"1\" \"2\" \"[i]\"\r\n"  // 2
                                             "WhileEx \"1 = 1\"\r\n"         // 3
                                             "EndWhile\r\n"                  // 4
                                             "ExitWhile\r\n"                 // 5
                                             "EndLoop\r\n"                   // 6
                                             "EndWhile\r\n"));               // 7
    EXPECT_EQ(script.blockStartBefore(4, BlockKind::While), 3);
    EXPECT_EQ(script.blockStartBefore(5, BlockKind::While), 1);  // the inner pair is skipped
    EXPECT_EQ(script.blockStartBefore(6, BlockKind::Loop), 2);
    EXPECT_EQ(script.blockStartBefore(7, BlockKind::While), 1);
    EXPECT_EQ(script.blockStartBefore(1, BlockKind::While), 0);  // nothing before line 1
    EXPECT_EQ(script.blockStartBefore(2, BlockKind::Loop), 0);
    EXPECT_EQ(script.blockStartBefore(5, BlockKind::While), 1);  // cached answer is the same
}

TEST(ScriptCache, ReusesTheParseOfTheSameText)
{
    // Entries are keyed by the exact text, so a trailing space makes a second parse. size() counts
    // the entries kept.
    ScriptCache cache;
    auto a = cache.get(QStringLiteral("Return"));
    auto b = cache.get(QStringLiteral("Return"));
    auto c = cache.get(QStringLiteral("Return "));
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(cache.size(), 2);

    // Text larger than the limit given to the constructor is still parsed and returned, but it is
    // not stored.
    ScriptCache small(200);
    auto big = small.get(QString(500, u'x'));
    EXPECT_EQ(big->lineCount(), 1);
    EXPECT_EQ(small.size(), 0);  // too big to keep, still parsed
}

}  // namespace
}  // namespace tavrin
