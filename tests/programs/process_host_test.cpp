/*
 * Tests PosixProcessHost against a real helper program, kChild, which takes words such as sleep,
 * print and exit as its arguments. It then tests the program actions Run, IsAppRunning, CloseApp
 * and DOSCommand through the script interpreter. To see when a child is truly gone, the tests read
 * /proc, and they wait on the other process in real time with eventually. ProgramActionsTest gives
 * the interpreter a VirtualClock, a wait built on that clock, the host and a ProgramRuns table. A
 * watched run is therefore checked only when the test moves the clock forward.
 */
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <unistd.h>

#include "actions/program_runs.h"
#include "language/script_fixture.h"
#include "platform/posix_process_host.h"
#include "programs/eventually.h"
#include "utilities/utility_fakes.h"

namespace tavrin::test {
namespace {

const QString kChild = QStringLiteral(TAVRIN_TEST_CHILD);

// The state letter of a process in /proc, 0 when it is gone.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file: the process has ended and been reaped, or never existed.
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The name in parentheses may itself hold ')' or blanks, so the search runs from the end; the
    // state letter sits past the following blank, e.g. 'S' in "123 (sleep) S 1".
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && close + 2 < text.size() ? text[close + 2] : 0;
}

TEST(PosixProcessHost, StartsAChildAndSeesItsExitCodeWithoutPolling)
{
    PosixProcessHost host;
    QString error;
    const auto pid = host.start(
        kChild, {QStringLiteral("sleep"), QStringLiteral("50"), QStringLiteral("exit"), QStringLiteral("7")}, &error);
    ASSERT_TRUE(pid) << error.toStdString();
    // Nobody asks meanwhile: the reaper sees the end and leaves no zombie.
    ASSERT_TRUE(eventually([&] { return processState(*pid) == 0; }));
    // The code of 7 is known although exitCode was never called while the child ran.
    EXPECT_EQ(host.exitCode(*pid), 7);
}

TEST(PosixProcessHost, ReportsAProgramThatCannotStart)
{
    PosixProcessHost host;
    QString error;
    EXPECT_FALSE(host.start(QStringLiteral("/nonexistent/program"), {}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot start \"/nonexistent/program\""))) << error.toStdString();
    // An unknown pid has no exit code at all.
    EXPECT_FALSE(host.exitCode(12345678));
}

TEST(PosixProcessHost, ListsItsChildAndEndsItPolitelyThenByForce)
{
    PosixProcessHost host;
    const auto pid = host.start(kChild, {QStringLiteral("sleep"), QStringLiteral("20000")}, nullptr);
    ASSERT_TRUE(pid);
    const auto listing = [&] {
        for (const ProcessEntry& e : host.processes())
            if (e.pid == *pid)
                return e;
        return ProcessEntry{};
    };
    // The child's arguments appear in the process table once its program
    // runs; the full file name, never the kernel's 15-character cut.
    ProcessEntry listed;
    // The name only shows once the child's program has replaced the fork, so the listing is
    // retried for up to 3 seconds; the next line reports any failure.
    eventually([&] { listed = listing(); return listed.name == QFileInfo(kChild).fileName(); }, 3000);
    EXPECT_EQ(listed.name, QFileInfo(kChild).fileName());
    EXPECT_TRUE(listed.sameUser);
    EXPECT_FALSE(host.exitCode(*pid));
    ASSERT_TRUE(host.terminate(*pid, 200));
    ASSERT_TRUE(eventually([&] { return host.exitCode(*pid).has_value(); }));
    // The child ended on the polite signal within the 200 ms grace, and the code is 128 plus the
    // signal number.
    EXPECT_EQ(host.exitCode(*pid), 128 + 15);     // SIGTERM
    EXPECT_FALSE(host.terminate(*pid, 200));      // gone
    EXPECT_FALSE(host.terminate(getpid(), 200));  // never the runtime itself
    // Passes when ending pid 1 is refused, or when the tests run as root.
    EXPECT_FALSE(host.terminate(1, 200) && getuid() != 0);
}

TEST(PosixProcessHost, FindsProgramsOnTheSearchPath)
{
    PosixProcessHost host;
    EXPECT_FALSE(host.findOnSearchPath(QStringLiteral("sh")).isEmpty());
    EXPECT_TRUE(host.findOnSearchPath(QStringLiteral("no-such-program-anywhere")).isEmpty());
}

class ProgramActionsTest : public ScriptTest {
protected:
    // Members are built in the order they are declared, so clock exists before wait is built from
    // it.
    ProgramActionsTest() : wait(clock)
    {
        EngineServices& s = interpreter.services();
        s.clock = clock;
        s.wait = wait;
        s.processes = processes;
        s.programs = runs;
    }
    // Empties the run table in the destructor body, before any member or the base fixture is
    // destroyed.
    ~ProgramActionsTest() override { runs.clear(); }

    VirtualClock clock;
    ClockScriptWait wait;
    PosixProcessHost processes;
    ProgramRuns runs;
};

TEST_F(ProgramActionsTest, RunWithWaitGivesTheExitCode)
{
    // "Wait" makes Run block once; when the child exits with 3, Prog is cleared and nothing stays
    // in the run table.
    run(QStringLiteral("Run \"%1\" \"print hello exit 3\" \"Wait\" \"\" \"[Prog]\"").arg(kChild));
    EXPECT_EQ(lastError(), QString()) << lastError().toStdString();
    EXPECT_EQ(wait.outsideWaits, 1);
    EXPECT_EQ(var(QStringLiteral("Prog.ExitCode")), QStringLiteral("3"));
    EXPECT_EQ(var(QStringLiteral("Prog")), QString());
    EXPECT_TRUE(runs.runs.empty());
}

TEST_F(ProgramActionsTest, AWatchedProgramIsPolledOnThePublicationClock)
{
    run(QStringLiteral("Run \"%1\" \"exit 5\" \"\" \"SetVar [#34]Ended[#34] [#34]yes[#34]\" \"[Prog]\"").arg(kChild));
    ASSERT_EQ(lastError(), QString());
    // While the child runs, Prog holds "0" and Prog.ProcessID holds the pid.
    EXPECT_EQ(var(QStringLiteral("Prog")), QStringLiteral("0"));
    const qint64 pid = var(QStringLiteral("Prog.ProcessID")).toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(var(QStringLiteral("Prog.ExitCode")), QString());
    run(QStringLiteral("IsAppRunning \"0\" \"[R]\""));
    // The host reaps the child in real time, but the variables only change when the virtual clock
    // reaches the next look, 500 ms on.
    ASSERT_TRUE(eventually([&] { return processes.exitCode(pid).has_value(); }));
    // Until the clock reaches the next look, the variables stay.
    EXPECT_EQ(var(QStringLiteral("Prog")), QStringLiteral("0"));
    clock.advance(500);
    EXPECT_EQ(var(QStringLiteral("Prog.ExitCode")), QStringLiteral("5"));
    EXPECT_EQ(var(QStringLiteral("Prog")), QString());
    EXPECT_EQ(var(QStringLiteral("Prog.ProcessID")), QString());
    EXPECT_EQ(var(QStringLiteral("Ended")), QStringLiteral("yes"));
    EXPECT_TRUE(runs.runs.empty());
    run(QStringLiteral("IsAppRunning \"0\" \"[R2]\""));
    EXPECT_EQ(var(QStringLiteral("R2")), QStringLiteral("False"));
}

TEST_F(ProgramActionsTest, CloseAppEndsARunAndReportsWhatItCannotFind)
{
    run(QStringLiteral("Run \"%1\" \"sleep 20000\" \"\" \"\" \"[Prog]\"").arg(kChild));
    const qint64 pid = var(QStringLiteral("Prog.ProcessID")).toLongLong();
    ASSERT_GT(pid, 0);
    // The name with ".exe" still finds the child. CloseApp on an unknown name sets LastError, and
    // closing the child by its name clears it again.
    run(lines({"IsAppRunning \"tavrin_test_child.exe\" \"[R]\"", "IsAppRunning \"12\" \"[R12]\"",
               "CloseApp \"no_such_program_here\" \"\"", "SetVar \"[E1]\" \"[LastError]\"",
               "CloseApp \"tavrin_test_child\" \"\"", "SetVar \"[E2]\" \"[LastError]\""}));
    EXPECT_EQ(var(QStringLiteral("R")), QStringLiteral("True"));
    EXPECT_EQ(var(QStringLiteral("R12")), QStringLiteral("False"));
    EXPECT_EQ(var(QStringLiteral("E1")), QStringLiteral("Cannot find application."));
    EXPECT_EQ(var(QStringLiteral("E2")), QString());
    ASSERT_TRUE(eventually([&] { return processes.exitCode(pid).has_value(); }));
    clock.advance(500);
    // 143 is 128 plus 15: CloseApp ended the child with SIGTERM.
    EXPECT_EQ(var(QStringLiteral("Prog.ExitCode")), QStringLiteral("143"));
}

TEST_F(ProgramActionsTest, WindowsProgramsAndMissingOnesAreReported)
{
    // A name ending in ".exe" is refused before any start; a missing path is reported by name.
    run(QStringLiteral("Run \"setup.exe\" \"\" \"\""));
    EXPECT_EQ(lastError(), QStringLiteral("\"setup.exe\" is a Windows program and cannot be run on this system."));
    run(QStringLiteral("DOSCommand \"/nonexistent/tool\" \"\" \"\""));
    EXPECT_EQ(lastError(), QStringLiteral("Cannot find the program \"/nonexistent/tool\"."));
}

TEST_F(ProgramActionsTest, WithoutAProcessHostNothingStarts)
{
    // With no process host, Run reports that it is not supported and never reaches the wait.
    interpreter.services().processes.reset();
    run(QStringLiteral("Run \"%1\" \"\" \"Wait\"").arg(kChild));
    EXPECT_EQ(lastError(), QStringLiteral("Starting other programs is not supported here."));
    EXPECT_EQ(wait.outsideWaits, 0);
}

}  // namespace
}  // namespace tavrin::test
