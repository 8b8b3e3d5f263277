/*
 * Tests the script interpreter through the ScriptTest fixture: each case runs script text with
 * run() or interpreter.runScript(), then reads variables, [LastError], run counters and what the
 * host recorded. The Balloon action is bound to probeAction, which calls whatever lambda a test
 * puts in g_probe, so a test can act from inside a running line: nest another run, throw, count
 * runs or change the run's state. Errors are checked as the command word, two carriage returns and
 * a message, and a SetVar after the failing line shows whether the run went on. The last tests
 * post scripts as ActionRequestEvents to a QObject and check when they are delivered.
 */
#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

#include <functional>
#include <stdexcept>

#include "language/action_eval.h"
#include "language/action_request.h"
#include "language/interpreter_errors.h"
#include "language/script_exception.h"
#include "script_fixture.h"

namespace tavrin::test {
namespace {

// A test action: "Balloon" (1 to 4 text parameters) runs whatever the test
// puts here.
std::function<void(ActionCall&)> g_probe;
// With no probe set, a Balloon line runs and does nothing, so tests that only need a valid
// one-parameter action can use it freely.
void probeAction(ActionCall& call)
{
    if (g_probe)
        g_probe(call);
}

class InterpreterTest : public ScriptTest {
protected:
    // Binding must succeed, or every Balloon line would fail as an unknown command.
    InterpreterTest() { EXPECT_TRUE(interpreter.registry().bindHandler("Balloon", probeAction)); }
    // The probes capture the test's locals by reference, so the probe is cleared before those
    // locals are gone and the next test starts without it.
    ~InterpreterTest() override { g_probe = nullptr; }
};

// Each script is followed by a SetVar of [after]; an empty [after] afterwards shows the error
// stopped the run rather than only being reported. The command word keeps the case it was written
// in (setvar), and for GotoNextPage the trailing // text stays in the message, so // does not
// start a comment on that line.
TEST_F(InterpreterTest, ScriptErrorsNameTheCommandAndStopTheRun)
{
    struct Case {
        const char* script;
        // Run flags passed to run(): WebRestricted makes FileWrite refuse, NoPageChange makes
        // GotoPage refuse.
        quint8 flags;
        const char* error;
    } cases[] = {
        {"Bogus \"x\"", 0, "Bogus\r\rI don't understand this command!"},
        {"GotoNextPage // next", 0, "GotoNextPage // next\r\rI don't understand this command!"},
        {"SetVar \"[a]\" \"1\" \"2\"", 0, "SetVar\r\rThis action requires 2 parameter(s)."},
        {"setvar \"[a]\" \"1", 0, "setvar\r\rThis expression is missing a quotation mark."},
        {"ClearVariables \"a\" \"b\"", 0, "ClearVariables\r\rThis action requires 0 parameter(s)."},
        {"Balloon", 0, "Balloon\r\rThis action requires 1 parameter(s)."},
        {"FileWrite \"a.txt\" \"1\" \"x\"", run_flag::WebRestricted,
         "FileWrite\r\rThe FileWrite action cannot originate from a Web Browser link."},
        {"GotoPage \"Two\"", run_flag::NoPageChange, "GotoPage\r\rPage change actions are not allowed here."},
        {"Call", 0, "Call\r\rThis action requires 1 parameter(s)."},
        {"GotoLine \"Nowhere\"", 0, "GotoLine\r\rAction references a label that does not exist."},
        {"GoSub \"Nowhere\"", 0, "GoSub\r\rAction references a subroutine that does not exist."},
        {"If \"[a]\" \"=>\" \"1\"", 0, "If\r\r=> is not a valid operator."},
        {"Loop \"1\" \"3\" \"\"", 0, "Loop\r\rLoop action requires a variable."},
        {"ExitLoop", 0, "ExitLoop\r\rExit action is not valid outside of loop."},
        {"Math \"2*\" \"0\" \"[r]\"", 0, "Math\r\rThis mathematical equation contains a syntax error."},
    };
    for (const Case& c : cases) {
        // Both are reset on every pass so a message or value left by the previous case cannot make
        // this one pass.
        store.clearLastErrorText();
        store.assignVariable(QStringLiteral("after"), QString());
        // Lines are separated by CR LF; the appended line is the one that must not run.
        run(QString::fromLatin1(c.script) + QStringLiteral("\r\nSetVar \"[after]\" \"ran\""), c.flags);
        EXPECT_EQ(lastError(), QString::fromLatin1(c.error)) << c.script;
        EXPECT_EQ(var(QStringLiteral("after")), QString()) << c.script;
    }
}

// With host.testRun set, a refused page change gets the single-page test message instead of the
// one GotoPage gets under NoPageChange alone.
TEST_F(InterpreterTest, PageChangesAreRefusedInASinglePageTestRun)
{
    host.testRun = 1;
    run(QStringLiteral("GotoNextPage"), run_flag::NoPageChange);
    EXPECT_EQ(lastError(), QStringLiteral("GotoNextPage\r\rPage navigation is not allowed in single page test mode."));
}

// Command names are checked on lines inside a false If too, so the unknown line stops the run
// although it would have been skipped.
TEST_F(InterpreterTest, UnknownCommandsFailEvenInsideSkippedBlocks)
{
    run(lines({"If \"1\" \"=\" \"2\"", "Nonsense", "EndIf", "SetVar \"[after]\" \"ran\""}));
    EXPECT_EQ(lastError(), QStringLiteral("Nonsense\r\rI don't understand this command!"));
    EXPECT_EQ(var(QStringLiteral("after")), QString());
}

// Each SetVar that runs appends one letter to [t], so the trace shows which lines ran and in what
// order.
TEST_F(InterpreterTest, BlocksSkipAsWritten)
{
    struct Case {
        QString script;
        const char* trace;
    } cases[] = {
        {lines({"If \"1\" \"=\" \"1\"", "SetVar \"[t]\" \"[t]a\"", "Else", "SetVar \"[t]\" \"[t]b\"", "EndIf",
                "SetVar \"[t]\" \"[t]c\""}),
         "ac"},
        {lines({"If \"1\" \"=\" \"2\"", "SetVar \"[t]\" \"[t]a\"", "Else", "SetVar \"[t]\" \"[t]b\"", "EndIf"}), "b"},
        // An ELSE inside a skipped inner If does not end the outer skipping.
        {lines({"If \"1\" \"=\" \"2\"", "If \"1\" \"=\" \"1\"", "Else", "SetVar \"[t]\" \"[t]x\"", "EndIf",
                "SetVar \"[t]\" \"[t]y\"", "Else", "SetVar \"[t]\" \"[t]z\"", "EndIf"}),
         "z"},
        // Block keywords without their opening line are harmless.
        {lines({"EndLoop", "EndWhile", "EndIf", "SetVar \"[t]\" \"[t]k\""}), "k"},
        {lines({"DebugOff", ". comment", ":label", "", "DebugOn", "SetVar \"[t]\" \"[t]d\""}), "d"},
    };
    for (const Case& c : cases) {
        // [t] is emptied first because every case appends to it.
        store.assignVariable(QStringLiteral("t"), QString());
        run(c.script);
        EXPECT_EQ(lastError(), QString()) << c.script.toStdString();
        EXPECT_EQ(var(QStringLiteral("t")), QString::fromLatin1(c.trace)) << c.script.toStdString();
    }
}

// The probe runs a nested ObjectClick script for B from inside A's click. Inside the nested run
// [Self] is B; once it returns [Self] is empty, not A again, so an object event clears [Self] when
// it ends instead of restoring the outer value.
TEST_F(InterpreterTest, ObjectEventsOwnSelfAndClearIt)
{
    QStringList seen;
    g_probe = [&](ActionCall& call) {
        seen.append(QStringLiteral("outer:") + store.system().self());
        interpreter.runScript(QStringLiteral("SetVar \"[inner]\" \"[Self]\""), 0, event_kind::ObjectClick, 2,
                              QStringLiteral("B"));
        seen.append(QStringLiteral("after:") + store.system().self());
    };
    interpreter.runScript(QStringLiteral("Balloon \"x\""), 0, event_kind::ObjectClick, 2, QStringLiteral("A"));
    EXPECT_EQ(seen, (QStringList{"outer:A", "after:"}));
    EXPECT_EQ(var(QStringLiteral("inner")), QStringLiteral("B"));
    EXPECT_EQ(store.system().self(), QString());

    // Page actions do not touch [Self].
    store.system().setSelf(QStringLiteral("Kept"));
    // A PageEnter run neither sets [Self] to the page name nor clears it when it ends.
    interpreter.runScript(QStringLiteral("SetVar \"[seenSelf]\" \"[Self]\""), 0, event_kind::PageEnter,
                          object_type::Page, QStringLiteral("Page1"));
    EXPECT_EQ(var(QStringLiteral("seenSelf")), QStringLiteral("Kept"));
    EXPECT_EQ(store.system().self(), QStringLiteral("Kept"));
}

// GoSub finds a label in any case and with or without its colon: sub finds :Sub and :BROKEN finds
// :Broken. The line before the first label never runs, Return ends the subroutine before the line
// after it, and each run's Local [loc] is its own, so the main script sees main again after the
// call. Trace: <sub> from the subroutine, <main> back in the main script, then ! after the failed
// second call.
TEST_F(InterpreterTest, SubroutinesReturnAndKeepTheirLocals)
{
    host.subroutines =
        lines({"SetVar \"[trace]\" \"[trace]x\"", ":Sub", "DefineVar \"[loc]\" \"String\" \"\" \"Local\" \"sub\"",
               "SetVar \"[trace]\" \"[trace]<[loc]>\"", "Return", "SetVar \"[trace]\" \"never\"", ":Broken", "Bogus",
               "SetVar \"[trace]\" \"never\""});
    run(lines({"DefineVar \"[loc]\" \"String\" \"\" \"Local\" \"main\"", "GoSub \"sub\"",
               "SetVar \"[trace]\" \"[trace]<[loc]>\"", "GoSub \":BROKEN\"", "SetVar \"[trace]\" \"[trace]!\""}));
    EXPECT_EQ(var(QStringLiteral("trace")), QStringLiteral("<sub><main>!"));
    // The error in the subroutine stopped the subroutine only.
    EXPECT_EQ(lastError(), QStringLiteral("Bogus\r\rI don't understand this command!"));
    // Every run, including the one ended by the error, has been closed.
    EXPECT_EQ(interpreter.activeRunCount(), 0);
}

// A ScriptException thrown by an action ends the subroutine and the script that called it, so
// neither [sub] nor [main] is set. interpreter.guarded catches it and hands it to the host, whose
// recorded text gains a full stop, and [LastError] is left untouched.
TEST_F(InterpreterTest, ExceptionsEndTheCallersAndReachTheEventBoundary)
{
    host.subroutines = lines({":Throw", "Balloon \"boom\"", "SetVar \"[sub]\" \"ran\""});
    g_probe = [&](ActionCall& call) {
        if (call.parameter(1) == QStringLiteral("boom"))
            throw ScriptException(QStringLiteral("'x' is not a valid integer value"));
    };
    store.system().setSelf(QString());
    interpreter.guarded([&] {
        interpreter.runScript(lines({"DefineVar \"[l]\" \"String\" \"\" \"Local\" \"v\"", "GoSub \"Throw\"",
                                     "SetVar \"[main]\" \"ran\""}),
                              run_flag::RunNow, event_kind::ObjectClick, 2, QStringLiteral("Obj"));
    });
    EXPECT_EQ(host.exceptions, QStringList{"'x' is not a valid integer value."});
    EXPECT_EQ(var(QStringLiteral("sub")), QString());
    EXPECT_EQ(var(QStringLiteral("main")), QString());
    EXPECT_EQ(lastError(), QString());
    // Everything the runs set up was undone on the way out.
    EXPECT_EQ(interpreter.activeRunCount(), 0);
    EXPECT_EQ(interpreter.modalRunCount(), 0);
    EXPECT_EQ(store.system().self(), QString());
    // No locals table stays current in the store once the runs have unwound.
    EXPECT_EQ(store.locals(), nullptr);
}

// Each GoSub opens a new run, and every run below the top one adds one to [depth] before its own
// GoSub. The top-level run does no Math, so when the limit is hit [depth] is one less than
// kMaxNestedRuns; the GoSub that would pass the limit fails with the message and the chain unwinds
// to zero active runs.
TEST_F(InterpreterTest, RunawayRecursionEndsWithAMessageInsteadOfACrash)
{
    host.subroutines = lines({":Again", "Math \"[depth]+1\" \"0\" \"[depth]\"", "GoSub \"Again\""});
    run(QStringLiteral("GoSub \"Again\""));
    EXPECT_EQ(var(QStringLiteral("depth")), QString::number(Interpreter::kMaxNestedRuns - 1));
    EXPECT_EQ(lastError(), QStringLiteral("GoSub\r\rScripts are nested too deeply (more than 256 runs)."));
    EXPECT_EQ(interpreter.activeRunCount(), 0);
}

// The probe records active runs, modal runs and the run's number: the RunNow run gives 1, 1, 1 and
// the ordinary run 1, 0, 1, so only RunNow runs count as modal and a top-level run is numbered 1.
TEST_F(InterpreterTest, CountsRunsAndRunNowRuns)
{
    QList<int> counts;
    g_probe = [&](ActionCall& call) {
        counts << interpreter.activeRunCount() << interpreter.modalRunCount() << call.run.runNumber();
    };
    interpreter.runScript(QStringLiteral("Balloon \"1\""), run_flag::RunNow, event_kind::MouseEnter, 2,
                          QStringLiteral("o"));
    run(QStringLiteral("Balloon \"2\""));
    EXPECT_EQ(counts, (QList<int>{1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(interpreter.modalRunCount(), 0);
}

// With abortAll set, the current line finishes ([a] is 1) and the run stops before the next.
// raiseGeneration clears abortAll, and raising it from inside a line stops that run in the same
// way, so [c] stays empty.
TEST_F(InterpreterTest, AbortAllAndANewGenerationStopRunsAfterTheirLine)
{
    interpreter.setAbortAll(true);
    run(lines({"SetVar \"[a]\" \"1\"", "SetVar \"[b]\" \"1\""}));
    EXPECT_EQ(var(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(var(QStringLiteral("b")), QString());

    interpreter.raiseGeneration();
    EXPECT_FALSE(interpreter.abortAll());
    g_probe = [&](ActionCall&) { interpreter.raiseGeneration(); };
    run(lines({"Balloon \"x\"", "SetVar \"[c]\" \"1\""}));
    EXPECT_EQ(var(QStringLiteral("c")), QString());
}

// Worked through: the line after Balloon appends 1, the SetVars for 2 and 3 are passed over, and 4
// is appended, so [t] ends as 14.
TEST_F(InterpreterTest, PendingSkipJumpsAfterTheNextLine)
{
    g_probe = [&](ActionCall& call) { call.run.setPendingSkip(2); };
    run(lines({"Balloon \"menu\"", "SetVar \"[t]\" \"[t]1\"", "SetVar \"[t]\" \"[t]2\"", "SetVar \"[t]\" \"[t]3\"",
               "SetVar \"[t]\" \"[t]4\""}));
    // The fetched line still runs; the two after it are skipped.
    EXPECT_EQ(var(QStringLiteral("t")), QStringLiteral("14"));
}

// In the message text [n] is replaced; as numbers, [n]*2 is evaluated to 8, a leading ! keeps 1+1
// as written and marks it literal, and an unset variable gives 0. Parameters left out come back as
// empty strings.
TEST_F(InterpreterTest, ParametersArePreparedByTheirKinds)
{
    QStringList got;
    QList<bool> literal;
    g_probe = [&](ActionCall& call) {
        for (int n = 1; n <= 4; ++n) {
            got << call.parameter(n);
            literal << call.isLiteral(n);
        }
    };
    set(QStringLiteral("n"), QStringLiteral("4"));
    // Balloon: message text, then three numbers.
    run(QStringLiteral("Balloon \"Hi [n]\" \"[n]*2\" \"!1+1\" \"[missing]\""));
    EXPECT_EQ(got, (QStringList{"Hi 4", "8", "1+1", "0"}));
    EXPECT_EQ(literal, (QList<bool>{false, false, true, false}));
    got.clear();
    run(QStringLiteral("Balloon \"only\""));
    EXPECT_EQ(got, (QStringList{"only", "", "", ""}));
}

// Acts as an attached debugger: it reports itself active, records each error as line:message and
// returns answer, which decides whether the run stops.
class FakeDebugLink : public ScriptDebugLink {
public:
    int answer = 0;
    QStringList errors;
    bool isActive() const override { return true; }
    int scriptError(const QString& message, const QString&, const QString&, int line, int) override
    {
        errors << QStringLiteral("%1:%2").arg(line).arg(message);
        return answer;
    }
};

TEST_F(InterpreterTest, ADebuggerDecidesWhetherAnErrorStopsTheRun)
{
    FakeDebugLink link;
    interpreter.setDebugLink(&link);
    run(lines({"Bogus", "SetVar \"[after]\" \"1\""}));
    EXPECT_EQ(link.errors, QStringList{"1:I don't understand this command!"});
    EXPECT_EQ(lastError(), QStringLiteral("I don't understand this command!"));
    EXPECT_EQ(var(QStringLiteral("after")), QStringLiteral("1"));
    link.answer = 1;
    set(QStringLiteral("after"), QString());
    run(lines({"Bogus", "SetVar \"[after]\" \"1\""}));
    EXPECT_EQ(var(QStringLiteral("after")), QString());
    // The link is a local, so it is detached before it is destroyed.
    interpreter.setDebugLink(nullptr);
}

// --- the action-request message ---------------------------------------------

class ScriptWindow : public QObject {
public:
    explicit ScriptWindow(Interpreter& interpreter) : interpreter_(interpreter) {}
    // Action-request events go to the interpreter and are reported handled; every other event goes
    // to QObject's own handling.
    bool event(QEvent* e) override
    {
        if (e->type() != ActionRequestEvent::eventType())
            return QObject::event(e);
        interpreter_.runWindowActionRequest(static_cast<ActionRequestEvent&>(*e));
        return true;
    }

private:
    Interpreter& interpreter_;
};

// Four scripts are queued but the empty one posts nothing, so three are pending. A running script
// delivers them between its lines in posting order, and the Subroutine kind runs the named label:
// <1s2> shows 1, the subroutine's s and 2 arriving after < and before >. A RunNow script lets
// nothing through, so q only arrives when posted events are sent afterwards.
TEST_F(InterpreterTest, QueuedScriptsRunInPostingOrderBetweenLines)
{
    // QCoreApplication keeps a reference to argc and argv, so they must live as long as app;
    // posted events need an application instance.
    int argc = 1;
    char name[] = "language_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ScriptWindow window(interpreter);
    host.subroutines = lines({":Sub", "SetVar \"[t]\" \"[t]s\""});

    Interpreter::queueScript(&window, QStringLiteral("SetVar \"[t]\" \"[t]1\""), event_kind::Idle, 0);
    Interpreter::queueScript(&window, QString(), event_kind::Idle, 0);  // nothing is posted
    Interpreter::queueScript(&window, QStringLiteral("Sub"), event_kind::Subroutine, 0);
    Interpreter::queueScript(&window, QStringLiteral("SetVar \"[t]\" \"[t]2\""), event_kind::Idle, 0);
    EXPECT_EQ(ActionRequestEvent::pendingCount(), 3);
    EXPECT_EQ(var(QStringLiteral("t")), QString());

    // A running script lets them through between its first and second line.
    run(lines({"SetVar \"[t]\" \"[t]<\"", "SetVar \"[t]\" \"[t]>\""}));
    EXPECT_EQ(var(QStringLiteral("t")), QStringLiteral("<1s2>"));
    EXPECT_EQ(ActionRequestEvent::pendingCount(), 0);

    // Not while a run-now script runs.
    Interpreter::queueScript(&window, QStringLiteral("SetVar \"[t]\" \"[t]q\""), event_kind::Idle, 0);
    interpreter.runScript(lines({"SetVar \"[t]\" \"[t]{\"", "SetVar \"[t]\" \"[t]}\""}), run_flag::RunNow,
                          event_kind::MouseEnter, 2, QStringLiteral("o"));
    EXPECT_EQ(var(QStringLiteral("t")), QStringLiteral("<1s2>{}"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(var(QStringLiteral("t")), QStringLiteral("<1s2>{}q"));
}


// The place text names the page, then which script (an object's script, a page's enter or exit
// script, the page-change script, the start-up script, or just a script for Function) and the
// line; the start-up case has no page part.
TEST(ScriptErrorPlace, NamesThePageTheScriptAndTheLine)
{
    namespace E = event_kind;
    struct Case {
        const char* page;
        quint8 kind;
        const char* source;
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {"Intro", E::ObjectClick, "Next", 3, "page \"Intro\", the script of object \"Next\", line 3"},
        {"Intro", E::PageEnter, "Intro", 1, "page \"Intro\", the enter script of page \"Intro\", line 1"},
        {"Quiz", E::PageExit, "Quiz", 7, "page \"Quiz\", the exit script of page \"Quiz\", line 7"},
        {"", E::Startup, "", 2, "the start-up script, line 2"},
        {"Intro", E::PageChange, "", 4, "page \"Intro\", the page-change script, line 4"},
        {"Intro", E::Function, "", 5, "page \"Intro\", a script, line 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scriptErrorPlace(QString::fromUtf8(c.page), c.kind, QString::fromUtf8(c.source), c.line),
                  QString::fromUtf8(c.expected));
}

TEST_F(InterpreterTest, ShownScriptErrorsGoToTheConsoleWithTheirPlace)
{
    host.pageName = QStringLiteral("Intro");
    store.setShowErrors(true);
    interpreter.runScript(lines({"SetVar \"[a]\" \"1\"", "GotoLine \"nowhere\""}), 0, event_kind::ObjectClick, 3,
                          QStringLiteral("Next"));
    ASSERT_EQ(host.scriptErrors.size(), 1);
    EXPECT_TRUE(host.scriptErrors[0].startsWith(QStringLiteral("page \"Intro\", the script of object \"Next\", line 2: ")))
        << qPrintable(host.scriptErrors[0]);
    EXPECT_TRUE(host.scriptErrors[0].contains(QStringLiteral("GotoLine"))) << qPrintable(host.scriptErrors[0]);
    // Errors the publication hides stay off the console too.
    store.setShowErrors(false);
    run(QStringLiteral("GotoLine \"nowhere\""));
    EXPECT_EQ(host.scriptErrors.size(), 1);
}

}  // namespace
}  // namespace tavrin::test
