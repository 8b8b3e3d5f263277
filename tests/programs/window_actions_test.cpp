/*
 * Runs script window commands against fake hosts and reads the effects back from the fakes' fields
 * and from script variables. WindowActionsTest puts a ProgramRuns table, with "viewer" as run 0
 * (pid 77) and "hidden" as run 1 (pid 78), plus window and keyboard fakes into the interpreter's
 * services. RunInRectangleTest adds a process fake, a page-object fake holding Box and Tick, and a
 * VirtualClock that drives time. FakeWindows knows just window 7, pid 77's main window, and window
 * 9, titled "Title Window", so "hidden" never has a window.
 */
#include <QtCore/QFileInfo>

#include <map>

#include "actions/program_runs.h"
#include "hosts/publication_clock.h"
#include "language/fake_objects.h"
#include "language/script_fixture.h"

namespace tavrin::test {
namespace {

// Both known windows report the one shared frame, so moving either changes what both return; the
// counters record raise and lower calls.
class FakeWindows : public WindowHost {
public:
    bool supported() const override { return true; }
    std::optional<quint64> mainWindow(qint64 pid) override
    {
        if (pid == 77)
            return 7;
        return std::nullopt;
    }
    std::optional<quint64> findWindow(const QString& name) override
    {
        if (name == QLatin1String("Title Window"))
            return 9;
        return std::nullopt;
    }
    std::optional<QRect> geometry(quint64 window) override
    {
        if (window == 7 || window == 9)
            return frame;
        return std::nullopt;
    }
    bool setGeometry(quint64, const QRect& f) override
    {
        frame = f;
        return true;
    }
    // The work area used when centring, 1000 by 800.
    QRect workArea(quint64) override { return QRect(0, 0, 1000, 800); }
    // Records which window was raised last and how often.
    bool raise(quint64 window) override { return raisedWindow = window, ++raised, true; }
    bool lower(quint64) override { return ++lowered, true; }
    // Always fails; ReportsWhatItCannotReach expects DisableApp then to report that switching
    // input is not supported.
    bool setInputEnabled(quint64, bool) override { return false; }
    bool requestClose(quint64 window) override { return closed.push_back(window), true; }
    // Keeps "window:text" for key presses only; releases add nothing. So "x{TAB}" sent to window 7
    // reads "7:x7:\t".
    bool sendKeys(quint64 window, const std::vector<KeyStroke>& strokes, QString*) override
    {
        for (const KeyStroke& s : strokes)
            if (s.press)
                typed += QString::number(window) + u':' + s.text;
        return true;
    }
    // Only window 7 takes drops, so a drop on "Title Window" (9) is expected to fail.
    bool acceptsDrops(quint64 window) override { return window == 7; }
    bool dropFiles(quint64, const QStringList& files, QString*) override { return dropped = files, true; }
    QRect frame{10, 20, 200, 100};
    int raised = 0;
    quint64 raisedWindow = 0;
    int lowered = 0;
    std::vector<quint64> closed;
    QString typed;  // "window:text" of each press
    QStringList dropped;
};

class FakeKeyboard : public KeyboardHost {
public:
    // Receives SendKeys aimed at our own window (an empty target) and keeps only the pressed text.
    bool typeKeys(const std::vector<KeyStroke>& strokes) override
    {
        for (const KeyStroke& s : strokes)
            if (s.press)
                typed += s.text;
        return true;
    }
    QString typed;
};

// A process host whose programs start as process 77 (the fake's window 7)
// and end when told.
class FakeProcesses : public ProcessHost {
public:
    // Every start records the program and returns pid 77, so whatever starts gets window 7.
    std::optional<qint64> start(const QString& program, const QStringList&, QString*) override
    {
        started << program;
        return 77;
    }
    // Empty means still running; a test sets a code to make the program end.
    std::optional<int> exitCode(qint64) override { return ended; }
    std::vector<ProcessEntry> processes() override { return {}; }
    bool terminate(qint64 pid, int) override { return terminated.push_back(pid), true; }
    // Every name is found, so no start fails for want of a path.
    QString findOnSearchPath(const QString& name) override { return QStringLiteral("/usr/bin/") + name; }
    QStringList started;
    std::optional<int> ended;
    std::vector<qint64> terminated;
};

class WindowActionsTest : public ScriptTest {
protected:
    // This fixture has no process host, so a name that is not running cannot be started.
    WindowActionsTest()
    {
        runs.runs[0].fileName = QStringLiteral("viewer");
        runs.runs[0].pid = 77;
        runs.runs[1].fileName = QStringLiteral("hidden");
        runs.runs[1].pid = 78;
        interpreter.services().programs = runs;
        interpreter.services().windows = windows;
        interpreter.services().keyboard = keyboard;
    }
    ProgramRuns runs;
    FakeWindows windows;
    FakeKeyboard keyboard;
};

TEST_F(WindowActionsTest, MovesAndReadsTheMainWindow)
{
    // "0" is a run number, and the -1 width keeps the current 200 while left, top and height
    // change.
    run(lines(
        {"SetWindowPos \"viewer\" \"5\" \"6\" \"-1\" \"300\"", "GetWindowPos \"0\" \"[l]\" \"[t]\" \"[w]\" \"[h]\""}));
    EXPECT_EQ(windows.frame, QRect(5, 6, 200, 300));
    EXPECT_EQ(var(QStringLiteral("l")) + u',' + var(QStringLiteral("t")) + u',' + var(QStringLiteral("w")) + u',' +
                  var(QStringLiteral("h")),
              QStringLiteral("5,6,200,300"));
    // -1 everywhere centres the window at its size in the work area.
    run(QStringLiteral("SetWindowPos \"viewer\" \"-1\" \"-1\" \"-1\" \"-1\""));
    // All -1 keeps 200x300 and centres it: (1000-200)/2 = 400 and (800-300)/2 = 250.
    EXPECT_EQ(windows.frame, QRect(400, 250, 200, 300));
    run(lines({"BringAppToFront \"viewer\"", "SendAppToBack \"viewer\""}));
    EXPECT_EQ(windows.raised, 1);
    EXPECT_EQ(windows.lowered, 1);
}

TEST_F(WindowActionsTest, AWindowIsFoundByItsTitleOrClassWhenNoProgramHasThatName)
{
    // No run is called "Title Window", so the name falls through to findWindow and yields window
    // 9.
    run(lines({"BringAppToFront \"Title Window\"", "GetWindowPos \"Title Window\" \"[l]\" \"[t]\" \"[w]\" \"[h]\""}));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    EXPECT_EQ(windows.raisedWindow, 9u);
    EXPECT_EQ(var(QStringLiteral("w")), QStringLiteral("200"));
}

TEST_F(WindowActionsTest, SendKeysTypesIntoOurWindowOrTheProgramsAndStopsOnBadKeys)
{
    // Expected mapping: "~" types "\r" and "{TAB}" types "\t". An empty target goes to the
    // keyboard host, a named one to that window.
    run(lines({"SendKeys \"\" \"ab~\"", "SendKeys \"viewer\" \"x{TAB}\"", "SendKeys \"Title Window\" \"y\""}));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    EXPECT_EQ(keyboard.typed, QStringLiteral("ab\r"));
    EXPECT_EQ(windows.typed, QStringLiteral("7:x7:\t9:y"));

    struct Case {
        const char* keys;
        const char* error;
    };
    // Both key strings start with a valid "a". Because nothing at all is expected to be typed, the
    // whole string is checked before any key is sent, and the error stops the script, so [after]
    // stays empty.
    for (const Case& c : {Case{"{NOPE}", "Invalid key"}, Case{"{TAB", "Missing \"}\""}}) {
        windows.typed.clear();
        run(lines({QStringLiteral("SendKeys \"viewer\" \"a%1\"").arg(QLatin1String(c.keys)).toUtf8().constData(),
                   "SetVar \"[after]\" \"ran\""}));
        EXPECT_TRUE(lastError().contains(QLatin1String(c.error))) << c.keys << ": " << lastError().toStdString();
        EXPECT_EQ(windows.typed, QString()) << c.keys << ": nothing typed";
        EXPECT_EQ(var(QStringLiteral("after")), QString()) << c.keys << ": the script stopped";
    }
    // Not running and not startable (no process host here).
    run(lines({"SendKeys \"nothing\" \"a\"", "SetVar \"[E]\" \"[LastError]\""}));
    EXPECT_EQ(var(QStringLiteral("E")), QStringLiteral("Cannot find application."));
}

TEST_F(WindowActionsTest, DropFileMenuCommandsAndAskingToClose)
{
    // The "|" separates files, and a space inside a name is kept.
    run(QStringLiteral("DropFile \"viewer\" \"/tmp/a.txt|/tmp/b c.txt\""));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    EXPECT_EQ(windows.dropped, (QStringList{"/tmp/a.txt", "/tmp/b c.txt"}));
    // Each SetVar copies the preceding command's error. CloseApp with RequestClose is matched
    // case-insensitively ("requestclose"), and "hidden" fails because its pid has no main window.
    run(lines({"DropFile \"Title Window\" \"/tmp/a.txt\"", "SetVar \"[E1]\" \"[LastError]\"",
               "SendMenuCommand \"viewer\" \"File,Open\"", "SetVar \"[E2]\" \"[LastError]\"",
               "SendMenuCommand \"nothing\" \"File\"", "SetVar \"[E3]\" \"[LastError]\"",
               "CloseApp \"viewer\" \"RequestClose\"", "SetVar \"[E4]\" \"[LastError]\"",
               "CloseApp \"hidden\" \"requestclose\"", "SetVar \"[E5]\" \"[LastError]\""}));
    EXPECT_EQ(var(QStringLiteral("E1")), QStringLiteral("Application does not accept dropped files."));
    EXPECT_EQ(var(QStringLiteral("E2")),
              QStringLiteral("Choosing another program's menu items is not supported on this display."));
    EXPECT_EQ(var(QStringLiteral("E3")), QStringLiteral("Cannot find application."));
    EXPECT_EQ(var(QStringLiteral("E4")), QString());
    EXPECT_EQ(windows.closed, std::vector<quint64>{7});
    // Closing a window of ours is expected not to raise it first.
    EXPECT_EQ(windows.raised, 0) << "a program of ours is not brought forward first";
    EXPECT_EQ(var(QStringLiteral("E5")), QStringLiteral("Could not identify application's main window."));
}

class RunInRectangleTest : public ScriptTest {
protected:
    // Box is added first, so objects[0] below is Box.
    RunInRectangleTest()
    {
        EngineServices& s = interpreter.services();
        s.programs = runs;
        s.windows = windows;
        s.processes = processes;
        s.objects = objects;
        s.clock = clock;
        objects.add(QStringLiteral("Box"));
        objects.add(QStringLiteral("Tick"), ObjectType::Timer);
    }
    ~RunInRectangleTest() override { runs.clear(); }
    ProgramRuns runs;
    FakeWindows windows;
    FakeProcesses processes;
    FakeObjectHost objects;
    VirtualClock clock;
};

TEST_F(RunInRectangleTest, TheProgramsWindowGoesIntoTheObjectUntilTheProgramEnds)
{
    // The fifth argument is a command run when the program ends, and the sixth names the variable
    // that receives the run number. "box" in lower case still finds Box. A second attach to the
    // occupied Box must fail without starting another program, leaving one start.
    run(lines({"RunInRectangle \"box\" \"viewer\" \"\" \"\" \"SetVar [#34]Ended[#34] [#34]yes[#34]\" \"[Prog]\"",
               "SetVar \"[E1]\" \"[LastError]\"", "RunInRectangle \"Box\" \"viewer\" \"\" \"\" \"\" \"\"",
               "SetVar \"[E2]\" \"[LastError]\""}));
    EXPECT_EQ(var(QStringLiteral("E1")), QString());
    EXPECT_EQ(objects.objects[0]->hostedWindow, 7u);
    EXPECT_EQ(var(QStringLiteral("Prog")), QStringLiteral("0"));
    EXPECT_EQ(var(QStringLiteral("Prog.WinHandle")), QStringLiteral("7"));
    EXPECT_EQ(var(QStringLiteral("E2")), QStringLiteral("An application is already attached to Box."));
    EXPECT_EQ(processes.started.size(), 1);

    // Giving the fake an exit code and then moving the clock on lets the end be noticed. The
    // object is released, the end command runs, and Prog.WinHandle is cleared.
    processes.ended = 0;
    clock.advance(500);
    EXPECT_EQ(objects.objects[0]->hostedWindow, 0u) << "the object is empty again";
    EXPECT_EQ(var(QStringLiteral("Ended")), QStringLiteral("yes"));
    EXPECT_EQ(var(QStringLiteral("Prog.WinHandle")), QString());
}

TEST_F(RunInRectangleTest, WithWaitTheObjectIsEmptyAgainWhenTheActionEnds)
{
    // With Wait, the action returns only after the program ended, hosting and then releasing
    // window 7. The run leaves the table, its exit code is stored, and nothing is terminated.
    processes.ended = 4;  // the program ends at once
    run(QStringLiteral("RunInRectangle \"Box\" \"viewer\" \"\" \"Wait\" \"\" \"[Prog]\""));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    EXPECT_EQ(objects.objects[0]->log, (QStringList{"host 7", "release"}));
    EXPECT_EQ(var(QStringLiteral("Prog.ExitCode")), QStringLiteral("4"));
    EXPECT_TRUE(runs.runs.empty());
    EXPECT_TRUE(processes.terminated.empty());
}

TEST_F(RunInRectangleTest, TheRectangleStaysEmptyWhereTheWindowCannotGoIntoIt)
{
    // Box refuses programs, so the started process 77 is expected to be terminated and its run
    // removed, with no run number given out. An unknown object gives its quoted name and the
    // message joined by "||", and the script still goes on.
    objects.objects[0]->takesPrograms = false;
    run(lines({"RunInRectangle \"Box\" \"viewer\" \"\" \"\" \"\" \"[Prog]\"", "SetVar \"[E1]\" \"[LastError]\"",
               "RunInRectangle \"Nowhere\" \"viewer\" \"\" \"\" \"\" \"\"", "SetVar \"[E2]\" \"[LastError]\"",
               "SetVar \"[after]\" \"ran\""}));
    EXPECT_EQ(var(QStringLiteral("E1")),
              QStringLiteral("The program's window cannot be placed in Box on this display."));
    EXPECT_EQ(processes.terminated, std::vector<qint64>{77}) << "the program does not stay as a window of its own";
    EXPECT_TRUE(runs.runs.empty());
    EXPECT_EQ(var(QStringLiteral("Prog")), QString());
    EXPECT_EQ(var(QStringLiteral("E2")), QStringLiteral("\"Nowhere\"||This object does not exist."));

    // No display to place windows on: nothing starts.
    interpreter.services().windows.reset();
    run(lines({"RunInRectangle \"Box\" \"viewer\" \"\" \"\" \"\" \"\"", "SetVar \"[E3]\" \"[LastError]\""}));
    EXPECT_EQ(var(QStringLiteral("E3")), QStringLiteral("Programs cannot be placed in a page object on this display."));
    EXPECT_EQ(processes.started.size(), 1);
    EXPECT_EQ(var(QStringLiteral("after")), QStringLiteral("ran"));
}

TEST_F(WindowActionsTest, ReportsWhatItCannotReach)
{
    set(QStringLiteral("l"), QStringLiteral("kept"));
    run(lines({"GetWindowPos \"nothing\" \"[l]\" \"[t]\" \"[w]\" \"[h]\"", "SetVar \"[E1]\" \"[LastError]\"",
               "GetWindowPos \"hidden\" \"[l]\" \"[t]\" \"[w]\" \"[h]\"", "SetVar \"[E2]\" \"[LastError]\"",
               "DisableApp \"viewer\"", "SetVar \"[E3]\" \"[LastError]\"", "BringAppToFront \"viewer\"",
               "SetVar \"[E4]\" \"[LastError]\""}));
    EXPECT_EQ(var(QStringLiteral("E1")), QStringLiteral("Cannot find application."));
    EXPECT_EQ(var(QStringLiteral("E2")), QStringLiteral("Could not identify application's main window."));
    EXPECT_EQ(var(QStringLiteral("E3")),
              QStringLiteral("Switching another program's input is not supported on this display."));
    EXPECT_EQ(var(QStringLiteral("E4")), QString());
    EXPECT_EQ(var(QStringLiteral("l")), QStringLiteral("kept"));
}

TEST_F(WindowActionsTest, WithoutADisplayServerTheScriptGoesOn)
{
    // Without a window host, each of the three commands sets the same not-supported error, the
    // script goes on, and the fake's frame keeps its initial value.
    interpreter.services().windows.reset();
    run(lines({"SetWindowPos \"viewer\" \"1\" \"2\" \"3\" \"4\"", "SetVar \"[E]\" \"[LastError]\"",
               "DropFile \"viewer\" \"/tmp/a\"", "SetVar \"[E2]\" \"[LastError]\"", "SendKeys \"viewer\" \"a\"",
               "SetVar \"[E3]\" \"[LastError]\"", "SetVar \"[after]\" \"ran\""}));
    for (const char* name : {"E", "E2", "E3"})
        EXPECT_EQ(var(QString::fromLatin1(name)),
                  QStringLiteral("Controlling other programs' windows is not supported on this display."))
            << name;
    EXPECT_EQ(var(QStringLiteral("after")), QStringLiteral("ran"));
    EXPECT_EQ(windows.frame, QRect(10, 20, 200, 100));
}

}  // namespace
}  // namespace tavrin::test
