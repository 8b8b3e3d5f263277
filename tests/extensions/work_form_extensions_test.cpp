// The extension libraries in a running publication: a test run reports its
// whole sequence to the (recording) debugger, a debugger that cannot start
// ends the start, and the library's plug-in members are started and told
// the publication's events.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLibrary>

#include "actions/action_families.h"
#include "actions/registry_store.h"
#include "hosts/publication_clock.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"
#include "variables/variable_store.h"
#include "window/page_list.h"
#include "window/runtime_dialogs.h"
#include "window/work_form.h"

namespace tavrin {
namespace {

// Path of the recording debugger library; the test loads it and also passes it to the publication
// as its debugger.
const QString kRecorder = QStringLiteral(TAVRIN_RECORDING_DEBUGGER);

// Records the text of every dialog and answers each one with cancel, so no dialog waits for input.
class Dialogs : public RuntimeDialogs {
public:
    QStringList shown;
    DialogResult show(const DialogRequest& request) override
    {
        shown.append(request.text);
        return DialogResult::cancel();
    }
};

QByteArray description(std::initializer_list<const char*> lines)
{
    QByteArray out;
    for (const char* line : lines) {
        QByteArray l(line);
        // Turns the UTF-8 pilcrow in the test lines into the single byte 0xB6 that separates
        // script lines inside one description line; every line then ends with CR LF.
        l.replace("\xC2\xB6", "\xB6");
        out += l + "\r\n";
    }
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExtensionWindowTest : public ::testing::Test {
protected:
    // The interpreter is built on store, which works because store is declared before interpreter.
    ExtensionWindowTest() : interpreter(store)
    {
        registerBuiltinActionHandlers(interpreter.registry());
        store.setShowErrors(false);
    }
    // Ends the publication first, while the services it points to still exist.
    ~ExtensionWindowTest() override { form.reset(); }

    StartResult start(test::FixtureContainer& c, const QByteArray& desc)
    {
        c.add("RUNTIME.PUB", desc, false, 1);
        StartupOptions options;
        // The container, with the description as its RUNTIME.PUB member, is written as pub.exe
        // into the temporary folder.
        options.publicationFile = c.writeTo(temp.file("pub.exe"));
        options.programPath = QCoreApplication::applicationFilePath();
        options.showSplash = false;
        options.singleInstance = false;
        form = std::make_unique<TWorkForm>(WorkFormServices{&store, &interpreter, &clock, &dialogs, &registry});
        // On failure, the form is kept without being shown, so a test can read failureText.
        const StartResult r = form->createPublication(options);
        if (r != StartResult::Started)
            return r;
        form->showPublication();
        QElapsedTimer t;
        t.start();
        // Waits up to 5 seconds for the first paint, handling events in 20 ms slices; a timeout
        // does not fail the test.
        while (!form->firstPaintDone() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return r;
    }
    void run(const QString& script)
    {
        // Runs the script as a click on an object named "Button" of type 2, which the debugger log
        // shows as "run 1 source=Button type=2 kind=1".
        interpreter.runScript(script, 0, event_kind::ObjectClick, 2, QStringLiteral("Button"));
    }
    QString var(const char* name) { return store.lookupVariable(QString::fromLatin1(name)); }

    test::TempFolder temp;
    VariableStore store;
    Interpreter interpreter;
    VirtualClock clock;
    Dialogs dialogs;
    MemoryRegistryStore registry;
    std::unique_ptr<TWorkForm> form;
};

TEST_F(ExtensionWindowTest, ATestRunReportsItsWholeSequenceToTheDebugger)
{
    QLibrary recorder(kRecorder);
    ASSERT_TRUE(recorder.load());
    // Resolves entries in the loaded library; reset(0, 1) then clears the log, makes error reports
    // answer 0 and makes Debug_Start return 1.
    auto reset = reinterpret_cast<void (*)(int32_t, int)>(recorder.resolve("Recorder_Reset"));
    auto log = reinterpret_cast<const char* (*)()>(recorder.resolve("Recorder_Log"));
    reset(0, 1);
    test::FixtureContainer c;
    // The test-run value reaches Debug_Start and shows up as "start test_run=2".
    c.testRun = 2;
    c.debugArgument = kRecorder.toUtf8();
    const QByteArray d = description({"Title=Test", "ShowErrors=No", "STARTUPACTION=SetVar \"[A]\" \"1\"", "MASTERPAGE",
                                      "NEWPAGE=First", "NEWPAGE=Second",
                                      "PGENTERACTION=SetVar \"[Mode]\" \"[TVMode]\"¶DebugBreakPoint \"here\""});
    ASSERT_EQ(start(c, d), StartResult::Started);
    // The objects of every page hear that scripts halt at the breakpoint and
    // go on.
    QStringList pauses;
    // Keeps only the debugger pauses seen by page 2.
    form->addNoticeListener([&](PageNotice n, int page, const QString& state) {
        if (n == PageNotice::DebuggerPause && page == 2)
            pauses.append(state);
    });
    run(QStringLiteral("GotoPage \"Second\""));
    EXPECT_EQ(var("Mode"), "D");
    // The page hears the halt as "0" and the continuation as "1".
    EXPECT_EQ(pauses, QStringList({"0", "1"}));
    // Ending the publication makes the debugger log "stop" before the log is read.
    form.reset();
    const QStringList lines = QString::fromUtf8(log()).split(u'\n', Qt::SkipEmptyParts);
    const QString all = lines.join(u'\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "start test_run=2") << all.toStdString();
    EXPECT_EQ(lines.last(), "stop") << all.toStdString();
    // In order: the start-up script, the first page, the page change with
    // its enter script and the breakpoint in it.
    const QStringList wanted = {
        "run 1 source= type=26 kind=52",
        "line 1 1 SetVar \"[A]\" \"1\"",
        "var 0 A=1 local=0 type=U",
        "message 0 1",
        "run 1 source=Button type=2 kind=1",
        "run 2 source=Second type=25 kind=50",
        "report break=1 line=2 kind=50 source=Second message=here",
        "message 0 2",
    };
    // Wanted lines are searched in order, each after the previous match, so other lines may come
    // between them; a missing line fails but the search goes on from the same place.
    qsizetype at = 0;
    for (const QString& w : wanted) {
        const qsizetype found = lines.indexOf(w, at);
        EXPECT_GE(found, 0) << "missing or out of order: " << w.toStdString() << "\n" << all.toStdString();
        if (found >= 0)
            at = found + 1;
    }
}

TEST_F(ExtensionWindowTest, ATestRunWithoutItsDebuggerDoesNotStart)
{
    test::FixtureContainer c;
    c.testRun = 1;
    // The debugger argument names a path that does not exist, so the start fails with the debugger
    // message.
    c.debugArgument = temp.file("no-such-folder").toUtf8();
    EXPECT_EQ(start(c, description({"Title=Test", "MASTERPAGE", "NEWPAGE=First"})), StartResult::Failed);
    EXPECT_EQ(form->failureText(), "Unable to initialize debugger.");
}

TEST_F(ExtensionWindowTest, PlugInMembersStartAndHearThePublicationsEvents)
{
    test::FixtureContainer c;
    // Next to the test plug-in, a member that is only text under a Windows name cannot be loaded,
    // so the form reports it in a dialog.
    c.add("C:\\Build\\Plugins\\test.so", readFile(QStringLiteral(TAVRIN_TEST_PLUGIN)), true, 10)
        .add("C:\\Build\\Plugins\\windows.dll", "MZ this is for Windows", false, 10);
    const QByteArray d = description({"Title=Test", "ShowErrors=No", "SUBROUTINEACTION=:Sub1¶Return", "MASTERPAGE",
                                      "NEWPAGE=First", "NEWPAGE=Second"});
    ASSERT_EQ(start(c, d), StartResult::Started);
    // The library that cannot be loaded is reported with the path of its
    // extracted copy (a unique name with the member's extension).
    bool reported = false;
    for (const QString& text : dialogs.shown)
        reported = reported || (text.contains(".dll\r") && text.endsWith("\rUnable to load this Plug-In!"));
    EXPECT_TRUE(reported) << dialogs.shown.join(u'\n').toStdString();

    run(QStringLiteral("GotoPage \"Second\"\r\nTpMessages \"[M]\""));
    // Settings applied, started, the page change (moves and activations
    // may come between them).
    const QStringList messages = var("M").split(u',');
    // If any index is -1, the chain of comparisons fails, so each message must be present and in
    // this order.
    const qsizetype applied = messages.indexOf("9:0"), started = messages.indexOf("1:0"),
                    change = messages.indexOf("6:2");
    EXPECT_TRUE(applied >= 0 && applied < started && started < change) << var("M").toStdString();
    // TpAsk sends request 3 for the page list, 5 for the labels and 11 with "First"; only the
    // plug-in's page-bitmap branch gives the "bitmap" answer expected below.
    run(QStringLiteral("TpAsk \"3\" \"\" \"[Pages]\"\r\nTpAsk \"5\" \"\" \"[Labels]\"\r\nTpAsk \"11\" \"First\" "
                       "\"[Bitmap]\""));
    EXPECT_EQ(var("Pages"), "1:First\r\nSecond\r\n");
    EXPECT_EQ(var("Labels"), "1:Sub1\r\n");
    EXPECT_TRUE(var("Bitmap").startsWith("1:bitmap ")) << var("Bitmap").toStdString();
    // Scripts still run after the close, so TpMessages can show the message 2:0 that the close
    // sent.
    form->close();
    run(QStringLiteral("TpMessages \"[M]\""));
    EXPECT_TRUE(var("M").contains("2:0")) << var("M").toStdString();
}


TEST_F(ExtensionWindowTest, APlugInsEffectPlaysAPageChange)
{
    test::FixtureContainer c;
    c.add("C:\\Build\\Plugins\\test.so", readFile(QStringLiteral(TAVRIN_TEST_PLUGIN)), true, 10);
    // PAGEEFFECT names the effect that the plug-in registered, and its speed 3 is passed to each
    // render call.
    const QByteArray d = description({"Title=Test", "ShowErrors=No", "MASTERPAGE", "NEWPAGE=First", "NEWPAGE=Second",
                                      "PAGEEFFECT=TestWipe", "EFFECTSPEED=3"});
    ASSERT_EQ(start(c, d), StartResult::Started);
    run(QStringLiteral("GotoPage \"Second\"\r\nTpEffectLog \"[Log]\""));
    // The page change asked the plug-in for its frames, the last one at the
    // whole progress, and the new page is shown.
    const QStringList frames = var("Log").split(u';', Qt::SkipEmptyParts);
    ASSERT_FALSE(frames.isEmpty()) << var("Log").toStdString();
    // The first frame comes from effect 1, and the last one is drawn at the whole progress of
    // 1000.
    EXPECT_TRUE(frames.first().startsWith(QStringLiteral("1@"))) << var("Log").toStdString();
    EXPECT_TRUE(frames.last().startsWith(QStringLiteral("1@1000:"))) << var("Log").toStdString();
    EXPECT_EQ(form->currentPageName(), QStringLiteral("Second"));
}

}  // namespace
}  // namespace tavrin
