// The debugger link against a real debugger library (the recording one built
// with the tests): loading, Debug_Start's callbacks, and the reports of a
// small script with its variables, errors and a breakpoint.
#include <QtCore/QDir>
#include <QtCore/QLibrary>

#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "language/debugger_link.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "support/temp_folder.h"
#include "variables/variable_store.h"

namespace tavrin::test {
namespace {

// Path of the recording debugger library, fixed at build time.
const QString kRecorder = QStringLiteral(TAVRIN_RECORDING_DEBUGGER);

// testRunMode returns 2, and closes counts closeMainWindow calls so the answer test can see which
// answer closes the window.
class Host : public InterpreterHost {
public:
    int closes = 0;
    int testRunMode() const override { return 2; }
    void closeMainWindow() override { ++closes; }
};

// The recorder's own exports, through a second handle on the same library.
class Recorder {
public:
    // A second QLibrary on the same path reaches the library the link loads, so Recorder_Log and
    // Recorder_Reset read and reset the same recorder the link talks to.
    Recorder() : library_(kRecorder)
    {
        EXPECT_TRUE(library_.load()) << library_.errorString().toStdString();
        log_ = reinterpret_cast<const char* (*)()>(library_.resolve("Recorder_Log"));
        reset_ = reinterpret_cast<void (*)(int32_t, int)>(library_.resolve("Recorder_Reset"));
    }
    // answer sets what the recorder gives back when an error is reported; startSucceeds false
    // makes Debug_Start refuse.
    void reset(int answer, bool startSucceeds = true) { reset_(answer, startSucceeds ? 1 : 0); }
    // The log is one text with a line per call; empty lines are dropped.
    QStringList log() const { return QString::fromUtf8(log_()).split(u'\n', Qt::SkipEmptyParts); }

private:
    QLibrary library_;
    const char* (*log_)() = nullptr;
    void (*reset_)(int32_t, int) = nullptr;
};

class DebuggerLinkTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so store exists before interpreter uses it and
    // interpreter before link.
    DebuggerLinkTest() : interpreter(store), link(interpreter)
    {
        registerBuiltinActionHandlers(interpreter.registry());
        interpreter.setHost(&host);
        store.setShowErrors(false);
    }
    // Detaches the link before the members are destroyed in reverse order, which takes link down
    // before interpreter and store.
    ~DebuggerLinkTest() override
    {
        interpreter.setDebugLink(nullptr);
        store.setDebugLink(nullptr);
    }
    // Resets the recorder with the error answer, starts the link, and only then attaches it to
    // interpreter and store; false means start failed and nothing was attached.
    bool start(int answer)
    {
        recorder.reset(answer);
        if (!link.start(kRecorder, 0, 0, 2))
            return false;
        interpreter.setDebugLink(&link);
        store.setDebugLink(&link);
        return true;
    }
    void run(const QString& script)
    {
        // Runs the script as an object-click script from Button1, which the recorder's run line
        // shows as source=Button1 type=2 kind=1.
        interpreter.runScript(script, 0, event_kind::ObjectClick, 2, QStringLiteral("Button1"));
    }

    Recorder recorder;
    VariableStore store;
    Interpreter interpreter;
    Host host;
    DebuggerLink link;
};

TEST_F(DebuggerLinkTest, StartHandsOverTheCallbacks)
{
    ASSERT_TRUE(start(0));
    EXPECT_TRUE(link.isActive());
    // These five entries come from start alone; the report test skips exactly these five.
    EXPECT_EQ(recorder.log(), QStringList({"start test_run=2", "name ENDIF", "name SetVar", "names many",
                                           "version 560.0"}));
    link.stop();
    EXPECT_FALSE(link.isActive());
    EXPECT_EQ(recorder.log().last(), "stop");
}

TEST_F(DebuggerLinkTest, ReportsEveryLineVariableAndError)
{
    ASSERT_TRUE(start(0));
    run(QStringLiteral("SetVar \"[Count]\" \"1\"\r\n"
                       ". a comment\r\n"
                       "If \"[Count]\" \"=\" \"2\"\r\n"
                       "SetVar \"[Never]\" \"x\"\r\n"
                       "ENDIF\r\n"
                       "Unknown \"x\"\r\n"
                       "SetVar \"[Count]\" \"\"\r\n"));
    // mid(5) drops the five entries start logged, leaving only the run's reports.
    const QStringList log = recorder.log().mid(5);
    const QStringList expected = {
        "line 1 4 ",
        "run 1 source=Button1 type=2 kind=1",
        "line 1 1 SetVar \"[Count]\" \"1\"",
        "var 0 Count=1 local=0 type=U",
        "done 1",
        "line 1 3 . a comment",
        "done 1",
        "line 1 1 If \"[Count]\" \"=\" \"2\"",
        "done 1",
        "line 1 0 SetVar \"[Never]\" \"x\"",
        "done 1",
        "line 1 1 ENDIF",
        "done 1",
        "line 1 1 Unknown \"x\"",
        "line 1 2 I don't understand this command!",
        "var 0 LastError=I don't understand this command! local=0 type=U",
        "report break=0 line=6 kind=1 source=Button1 message=I don't understand this command!",
        "done 1",
        "line 1 1 SetVar \"[Count]\" \"\"",
        "var 1 Count= local=0 type=U",
        "done 1",
    };
    EXPECT_EQ(log, expected) << log.join(u'\n').toStdString();
}

TEST_F(DebuggerLinkTest, TheAnswerDecidesWhatAnErrorStops)
{
    const struct {
        int answer;
        bool after;  // the line after the error ran
        int closes;
    } cases[] = {{0, true, 0}, {2, true, 0}, {1, false, 0}, {3, false, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(start(c.answer));
        // After is cleared each round so a "yes" left by the previous round cannot pass the check.
        host.closes = 0;
        store.assignVariable(QStringLiteral("After"), QString());
        interpreter.raiseGeneration();
        run(QStringLiteral("Unknown\r\nSetVar \"[After]\" \"yes\""));
        EXPECT_EQ(store.lookupVariable(u"After") == QLatin1String("yes"), c.after) << c.answer;
        EXPECT_EQ(host.closes, c.closes) << c.answer;
        // The link is stopped so the next round's start can reset the recorder with the next
        // answer.
        link.stop();
    }
}

TEST_F(DebuggerLinkTest, ABreakPointLetsTheDebuggerUseItsCallbacks)
{
    ASSERT_TRUE(start(0));
    // At DebugBreakPoint the recorder reads Count, writes FromDebugger and runs a script that sets
    // RanByDebugger, all through the callbacks; then the script goes on to set After.
    run(QStringLiteral("SetVar \"[Count]\" \"7\"\r\nDebugBreakPoint \"look here\"\r\nSetVar \"[After]\" \"yes\""));
    const QStringList log = recorder.log();
    EXPECT_TRUE(log.contains("report break=1 line=2 kind=1 source=Button1 message=look here"))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains("read Count=7"));
    EXPECT_EQ(store.lookupVariable(u"FromDebugger"), "written");
    EXPECT_EQ(store.lookupVariable(u"RanByDebugger"), "yes");
    EXPECT_EQ(store.lookupVariable(u"After"), "yes");
    // The script the debugger ran is a plug-in script (event kind 61).
    EXPECT_TRUE(log.contains("run 2 source= type=27 kind=61")) << log.join(u'\n').toStdString();
}

TEST_F(DebuggerLinkTest, LocalScopesAndTypesAreReported)
{
    ASSERT_TRUE(start(0));
    // A local Integer n starting at 5 and a global Date g; n is reported first as 0, then as 5,
    // and as empty with "var 1" when the script's scope ends.
    run(QStringLiteral("DefineVar \"[n]\" \"Integer\" \"\" \"Local\" \"5\"\r\nDefineVar \"[g]\" \"Date\" \"Default\" "
                       "\"Global\" \"\""));
    const QStringList log = recorder.log();
    EXPECT_TRUE(log.contains("var 0 n=0 local=1 type=I")) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains("var 2 n=5 local=1 type=I"));
    EXPECT_TRUE(log.contains("var 1 n= local=1 type=I"));  // the scope ends
}

TEST(DebuggerLinkStart, FailsClearlyWithoutAUsableLibrary)
{
    // A missing file, a library without Debug_Start and a recorder whose Debug_Start refuses each
    // make start return false with a reason in why, and the link is not active afterwards.
    TempFolder folder;
    VariableStore store;
    Interpreter interpreter(store);
    DebuggerLink link(interpreter);
    QString why;
    EXPECT_FALSE(link.start(folder.file("libtvdebug.so"), 0, 0, 2, &why));
    EXPECT_TRUE(why.contains("no such file")) << why.toStdString();
    // A shared library without Debug_Start.
    EXPECT_FALSE(link.start(QStringLiteral(TAVRIN_NOT_A_DEBUGGER), 0, 0, 2, &why));
    EXPECT_TRUE(why.contains("has no Debug_Start")) << why.toStdString();
    // Debug_Start says no.
    Recorder recorder;
    recorder.reset(0, false);
    EXPECT_FALSE(link.start(kRecorder, 0, 0, 2, &why));
    EXPECT_TRUE(why.contains("refused")) << why.toStdString();
    EXPECT_FALSE(link.isActive());
}

TEST(DebuggerLinkStart, TheDebugArgumentNamesTheLibraryOrItsFolder)
{
    TempFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("tools"));
    const QString tools = folder.file("tools");
    // With no argument the default library name goes in the program folder, a folder argument gets
    // that name appended, and a file argument is used as it is.
    EXPECT_EQ(DebuggerLink::libraryPath(QString(), QStringLiteral("/opt/tavrin/bin")),
              "/opt/tavrin/bin/libtvdebug.so");
    EXPECT_EQ(DebuggerLink::libraryPath(tools, QStringLiteral("/opt")), tools + "/libtvdebug.so");
    EXPECT_EQ(DebuggerLink::libraryPath(folder.file("mydebugger.so"), QStringLiteral("/opt")),
              folder.file("mydebugger.so"));
}

}  // namespace
}  // namespace tavrin::test
