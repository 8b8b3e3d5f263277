/*
 * Each test builds script text with CRLF line breaks, runs it through the ScriptTest fixture, then
 * checks variables and the last error text. Conditions are tested by wrapping them in a block that
 * sets a marker variable, so a condition holds exactly when its block ran. The cases cover how If
 * compares values, how IfEx parses clauses and reports syntax errors, Loop, While, GotoLine and
 * Return flow, Math results and errors, ShowErrors word parsing, and breakpoints that depend on
 * the host's test-run value. Table-driven tests stream the case text into each assertion, so a
 * failure names the case.
 */
#include "actions/condition.h"
#include "script_fixture.h"

namespace tavrin::test {
namespace {

using ControlFlowTest = ScriptTest;

// Runs `If <condition>` and tells whether its block ran.
bool ifHolds(ScriptTest& t, VariableStore& store, const QString& condition)
{
    // The store outlives each call, so the marker must be cleared first; otherwise a case that
    // held earlier would make the next false case look true.
    store.assignVariable(QStringLiteral("hit"), QString());
    // The condition, a SetVar and EndIf are joined with CRLF and run as one script with id 0, the
    // Startup kind, the Publication object type and an empty name.
    t.interpreter.runScript(QStringLiteral("If ") + condition + QStringLiteral("\r\nSetVar \"[hit]\" \"1\"\r\nEndIf"),
                            0, event_kind::Startup, object_type::Publication, QString());
    return store.lookupVariable(u"hit") == QStringLiteral("1");
}

// Two numbers compare by value, so "10" < "9" fails. Anything else compares as upper-cased text,
// so "10" < "9a" holds. A leading "!" keeps the text as written and forces a text comparison.
// "1E3" reads in scientific notation as 1000, so it is greater than 100, and "2.50" equals "2.5".
TEST_F(ControlFlowTest, IfComparesNumbersByValueAndTextsByBytes)
{
    set(QStringLiteral("x"), QStringLiteral("ABC"));
    set(QStringLiteral("lower"), QStringLiteral("abc"));
    // Each case pairs the quoted If parameters with whether the block must run.
    struct Case {
        const char* condition;
        bool holds;
    } cases[] = {
        {R"("[x]" "=" "abc")", true},        // both sides upper-cased
        {R"("![lower]" "=" "!abc")", true},  // literal: compared as written
        {R"("![x]" "=" "!abc")", false},
        {R"("10" "<" "9")", false},    // numbers
        {R"("10" "<" "9a")", true},    // texts
        {R"("" "<" "1")", true},       // empty compares as text
        {R"("!10" "<" "!9")", true},   // literal: text comparison
        {R"("1E3" ">" "100")", true},  // by strict value, not 13
        {R"("2.50" "=" "2.5")", true},
        {R"("-3" "<" "2")", true},
        {R"("abc" "<>" "abd")", true},
        {R"("ab" "<" "abc")", true},  // a prefix sorts first
        {R"("5" ">=" "5")", true},
        {R"("5" "<=" "4")", false},
        {R"("[missing]" "=" "")", true},
        {R"("2+2" "=" "4")", true},  // value parameters are evaluated
    };
    // Each case runs as a separate script through ifHolds.
    for (const Case& c : cases)
        EXPECT_EQ(ifHolds(*this, store, QString::fromUtf8(c.condition)), c.holds) << c.condition;
    // After the whole table the error text must still be empty, so even an unknown variable and an
    // evaluated "2+2" raise no error.
    EXPECT_EQ(lastError(), QString());
}

// compareValues is called directly. The ordering depends on store.codePage() turning each
// character into its single byte before comparing, as the comment above describes.
TEST_F(ControlFlowTest, TextComparisonUsesCodePageBytes)
{
    // "€" is byte 0x80 in Windows-1252 and sorts before "ÿ" (0xFF) although
    // its Unicode value is higher.
    EXPECT_TRUE(
        compareValues(QStringLiteral("€"), Comparison::Less, QStringLiteral("ÿ"), false, u'.', store.codePage()));
    // ansiUpper upper-cases a, é, ÿ and œ to their capitals and leaves ß unchanged.
    EXPECT_EQ(ansiUpper(QStringLiteral("aéßÿœ")), QStringLiteral("AÉßŸŒ"));
}

// Clauses combine strictly left to right. With a=2, b=5, c=3, "[a] = 1 OR [b] = 5 AND [c] = 4" is
// (false OR true) AND false, which is false. Lower-case "or" is accepted. [#34] becomes a quote,
// and quoted text compares regardless of case, so "Dark Red" equals "dark red".
TEST_F(ControlFlowTest, IfExReadsClausesLeftToRight)
{
    set(QStringLiteral("a"), QStringLiteral("2"));
    set(QStringLiteral("b"), QStringLiteral("5"));
    set(QStringLiteral("c"), QStringLiteral("3"));
    set(QStringLiteral("colour"), QStringLiteral("Dark Red"));
    // Each case pairs an IfEx expression with whether its block must run.
    struct Case {
        const char* expression;
        bool holds;
    } cases[] = {
        {"[a] > 1 AND ([b] = 2 OR [c] = 3)", true},
        {"[a] > 1 AND ([b] = 2 OR [c] = 4)", false},
        // No precedence: ((a = 1 OR b = 5) AND c = 4).
        {"[a] = 1 OR [b] = 5 AND [c] = 4", false},
        {"[a] = 2 or [b] = 0", true},
        {"[a]>=1", true},
        {"[a]<>2", false},
        {"[colour] = [#34]dark red[#34]", true},
        {"[#34][#34] = [#34][#34]", true},
        {"[#34]a b[#34] = [#34]A B[#34]", true},
        {"([a] = 2)", true},
        {"([a] = 2) AND ([b] = 5)", true},
        {"[a] = 2) AND [b] = 0", true},   // the outer ")" ends the expression
        {"([a] = 3 OR ([b] = 5)", true},  // open groups close at the end
        {"[a]+1 = 3", true},              // operands are evaluated
    };
    for (const Case& c : cases) {
        // Both the marker and the error text are reset, so each check sees only this expression's
        // effect.
        store.assignVariable(QStringLiteral("hit"), QString());
        store.clearLastErrorText();
        // The expression fills the single quoted IfEx parameter, and the [#34] codes are left for
        // the interpreter to turn into quotes.
        run(QStringLiteral("IfEx \"%1\"\r\nSetVar \"[hit]\" \"1\"\r\nEndIf").arg(QString::fromUtf8(c.expression)));
        EXPECT_EQ(lastError(), QString()) << c.expression;
        EXPECT_EQ(var(QStringLiteral("hit")) == QStringLiteral("1"), c.holds) << c.expression;
    }
}

// A malformed expression sets the error text to "IfEx", two CRs, then the message, and halts the
// whole script.
TEST_F(ControlFlowTest, IfExSyntaxErrorsStopTheScript)
{
    // Each case pairs a malformed expression with the exact message it must produce.
    struct Case {
        const char* expression;
        const char* message;
    } cases[] = {
        {"[a] 1", "Expression is missing an operator."},
        {"[a] =", "Invalid expression."},
        {"", "Invalid expression."},
        {"[a] => 1", "=> is not a valid operator."},
        {"[a] = 1 XOR [b] = 2", "XOR is not a valid operator."},
        {"[a] = 1 AND", "Invalid expression."},
    };
    for (const Case& c : cases) {
        store.assignVariable(QStringLiteral("after"), QString());
        // The SetVar sits after EndIf, outside the block. [after] can therefore stay empty only if
        // the whole script stopped, not merely if the block was skipped.
        run(QStringLiteral("IfEx \"%1\"\r\nEndIf\r\nSetVar \"[after]\" \"1\"").arg(QString::fromUtf8(c.expression)));
        EXPECT_EQ(lastError(), QStringLiteral("IfEx\r\r") + QString::fromUtf8(c.message)) << c.expression;
        EXPECT_EQ(var(QStringLiteral("after")), QString()) << c.expression;
    }
}

// Loop counts by one in either direction and includes both ends. It runs once when start equals
// end and can take its end from a variable ([n] = 2 gives "1,2,"). A non-numeric start "x" counts
// from 0, which gives "0,1,2,".
TEST_F(ControlFlowTest, LoopsCountBothWaysAndAtLeastOnce)
{
    struct Case {
        const char* loop;
        const char* trace;
    } cases[] = {
        {R"(Loop "1" "3" "[i]")", "1,2,3,"}, {R"(Loop "3" "1" "[i]")", "3,2,1,"}, {R"(Loop "5" "5" "[i]")", "5,"},
        {R"(Loop "1" "[n]" "[i]")", "1,2,"}, {R"(Loop "x" "2" "[i]")", "0,1,2,"},
    };
    set(QStringLiteral("n"), QStringLiteral("2"));
    for (const Case& c : cases) {
        store.assignVariable(QStringLiteral("t"), QString());
        // Each pass appends the counter and a comma to [t], so the trace records every value in
        // order.
        run(QString::fromLatin1(c.loop) + QStringLiteral("\r\nSetVar \"[t]\" \"[t][i],\"\r\nEndLoop"));
        EXPECT_EQ(var(QStringLiteral("t")), QString::fromLatin1(c.trace)) << c.loop;
    }
    EXPECT_EQ(lastError(), QString());
}

TEST_F(ControlFlowTest, LoopsNestAndExitTheirOwnBlock)
{
    // The inner Loop over j stops at j = 2 through ExitLoop, which leaves only the inner loop.
    // Each i therefore records only j = 1, giving "11 21 ".
    run(lines({"Loop \"1\" \"2\" \"[i]\"", "Loop \"1\" \"3\" \"[j]\"", "If \"[j]\" \"=\" \"2\"", "ExitLoop", "EndIf",
               "SetVar \"[t]\" \"[t][i][j] \"", "EndLoop", "EndLoop"}));
    EXPECT_EQ(var(QStringLiteral("t")), QStringLiteral("11 21 "));

    // ExitLoop inside a While nested in a Loop leaves the Loop.
    set(QStringLiteral("t"), QString());
    // "w" is appended once. ExitLoop then leaves the enclosing Loop, not just the While, so
    // "never" and the remaining passes are skipped, and only the "!" after EndLoop follows: "w!".
    run(lines({"Loop \"1\" \"3\" \"[i]\"", "While \"1\" \"=\" \"1\"", "SetVar \"[t]\" \"[t]w\"", "ExitLoop", "EndWhile",
               "SetVar \"[t]\" \"[t]never\"", "EndLoop", "SetVar \"[t]\" \"[t]!\""}));
    EXPECT_EQ(var(QStringLiteral("t")), QStringLiteral("w!"));
    EXPECT_EQ(lastError(), QString());
}

TEST_F(ControlFlowTest, WhileRetestsItsConditionAndExitWhileLeaves)
{
    // While tests its condition before every pass, so k goes 0, 1, 2, 3 and stops when 3 < 3
    // fails.
    run(lines({"SetVar \"[k]\" \"0\"", "While \"[k]\" \"<\" \"3\"", "Math \"[k]+1\" \"0\" \"[k]\"", "EndWhile"}));
    EXPECT_EQ(var(QStringLiteral("k")), QStringLiteral("3"));
    // ExitWhile inside the IfEx leaves the WhileEx when k reaches 4, well before k < 10 would
    // fail.
    run(lines({"SetVar \"[k]\" \"0\"", "WhileEx \"[k] < 10\"", "Math \"[k]+1\" \"0\" \"[k]\"", "IfEx \"[k] = 4\"",
               "ExitWhile", "EndIf", "EndWhile"}));
    EXPECT_EQ(var(QStringLiteral("k")), QStringLiteral("4"));
    // Outside any loop, ExitWhile is an error with this exact text.
    run(QStringLiteral("ExitWhile"));
    EXPECT_EQ(lastError(), QStringLiteral("ExitWhile\r\rExit action is not valid outside of loop."));
}

TEST_F(ControlFlowTest, GotoLineJumpsToNumbersAndLabels)
{
    // An unset [n] counts as 0 in Math. GotoLine "0" jumps back to the Math line, so n becomes 1,
    // 2, 3 and stops once 3 < 3 fails.
    run(lines({"Math \"[n]+1\" \"0\" \"[n]\"", "If \"[n]\" \"<\" \"3\"", "GotoLine \"0\"", "EndIf"}));
    EXPECT_EQ(var(QStringLiteral("n")), QStringLiteral("3"));
    // Labels match regardless of case and of surrounding spaces, and a target may be written with
    // or without the leading colon.
    run(lines({"GotoLine \"Start\"", "SetVar \"[t]\" \"skipped\"", "  :START  ", "SetVar \"[u]\" \"1\"",
               "GotoLine \":start2\"", ":Start2", "SetVar \"[v]\" \"1\""}));
    EXPECT_EQ(var(QStringLiteral("t")), QString());
    EXPECT_EQ(var(QStringLiteral("u")), QStringLiteral("1"));
    EXPECT_EQ(var(QStringLiteral("v")), QStringLiteral("1"));
    // The target "1+2" is evaluated, so the jump skips the [w] line and the [x] line still runs.
    run(lines({"GotoLine \"1+2\"", "SetVar \"[w]\" \"no\"", "SetVar \"[x]\" \"yes\""}));
    EXPECT_EQ(var(QStringLiteral("w")), QString());
    EXPECT_EQ(var(QStringLiteral("x")), QStringLiteral("yes"));
    EXPECT_EQ(lastError(), QString());
}

TEST_F(ControlFlowTest, ReturnEndsAnEventScript)
{
    // Return ends the script at once, so [b] is never set.
    run(lines({"SetVar \"[a]\" \"1\"", "Return", "SetVar \"[b]\" \"1\""}));
    EXPECT_EQ(var(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(var(QStringLiteral("b")), QString());
}

// A failed equation always stores "Error" in the result. An error text is set only when the
// equation has no variables: "[a]*" fails silently, while "2*" reports a syntax error. The second
// parameter sets the decimal places: "10/3" with "2" gives "3.33", and "1+1" is evaluated to 2, so
// 7 becomes "7.00".
TEST_F(ControlFlowTest, MathStoresResultsAndReportsSyntaxErrorsOnlyWithoutVariables)
{
    struct Case {
        const char* line;
        const char* result;
        const char* error;
    } cases[] = {
        {R"(Math "10/3" "2" "[r]")", "3.33", ""},
        {R"(Math "[a]*" "0" "[r]")", "Error", ""},
        {R"(Math "1/0" "0" "[r]")", "Error", ""},
        {R"(Math "[none]+2" "0" "[r]")", "2", ""},
        {R"(Math "2*" "0" "[r]")", "Error", "Math\r\rThis mathematical equation contains a syntax error."},
        {R"(Math "7" "1+1" "[r]")", "7.00", ""},
    };
    for (const Case& c : cases) {
        // The error text starts as "old" in every case, so the cases with an empty expected error
        // show that Math clears any previous error text.
        store.setLastErrorText(QStringLiteral("old"));
        run(QString::fromLatin1(c.line));
        EXPECT_EQ(var(QStringLiteral("r")), QString::fromLatin1(c.result)) << c.line;
        EXPECT_EQ(lastError(), QString::fromLatin1(c.error)) << c.line;
    }
}

// Only the word before a '+' counts. "Yes", "true" and "1" turn error display on, while "No" and
// unknown words such as "maybe" turn it off.
TEST_F(ControlFlowTest, ShowErrorsReadsTheWordBeforeAPlus)
{
    struct Case {
        const char* word;
        bool on;
    } cases[] = {{"No", false}, {"Yes+anything", true}, {"true", true}, {"maybe", false}, {"1", true}};
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected value, so each case proves that the
        // action actually set it.
        store.setShowErrors(!c.on);
        run(QStringLiteral("ShowErrors \"%1\"").arg(QString::fromLatin1(c.word)));
        EXPECT_EQ(store.showErrors(), c.on) << c.word;
    }
}

TEST_F(ControlFlowTest, BreakPointsOnlyInATestRun)
{
    // With the host's default test-run value, DebugBreakPoint records nothing. Once testRun is 2,
    // the breakpoint text reaches the host.
    run(QStringLiteral("DebugBreakPoint \"here\""));
    EXPECT_TRUE(host.breakPoints.isEmpty());
    host.testRun = 2;
    run(QStringLiteral("DebugBreakPoint \"here\""));
    EXPECT_EQ(host.breakPoints, QStringList{"here"});
}

}  // namespace
}  // namespace tavrin::test
