#include <QtCore/QFileInfo>

#include <map>

#include "actions/program_runs.h"
#include "language/script_fixture.h"

namespace tavrin::test {
namespace {

class FakeWindows : public WindowHost {
public:
    bool supported() const override { return true; }
    std::optional<quint64> mainWindow(qint64 pid) override
    {
        if (pid == 77)
            return 7;
        return std::nullopt;
    }
    std::optional<QRect> geometry(quint64 window) override
    {
        if (window == 7)
            return frame;
        return std::nullopt;
    }
    bool setGeometry(quint64, const QRect& f) override
    {
        frame = f;
        return true;
    }
    QRect workArea(quint64) override { return QRect(0, 0, 1000, 800); }
    bool raise(quint64) override { return ++raised, true; }
    bool lower(quint64) override { return ++lowered, true; }
    bool setInputEnabled(quint64, bool) override { return false; }
    QRect frame{10, 20, 200, 100};
    int raised = 0;
    int lowered = 0;
};

class WindowActionsTest : public ScriptTest {
protected:
    WindowActionsTest()
    {
        runs.runs[0].fileName = QStringLiteral("viewer");
        runs.runs[0].pid = 77;
        runs.runs[1].fileName = QStringLiteral("hidden");
        runs.runs[1].pid = 78;
        interpreter.services().programs = runs;
        interpreter.services().windows = windows;
    }
    ProgramRuns runs;
    FakeWindows windows;
};

TEST_F(WindowActionsTest, MovesAndReadsTheMainWindow)
{
    run(lines(
        {"SetWindowPos \"viewer\" \"5\" \"6\" \"-1\" \"300\"", "GetWindowPos \"0\" \"[l]\" \"[t]\" \"[w]\" \"[h]\""}));
    EXPECT_EQ(windows.frame, QRect(5, 6, 200, 300));
    EXPECT_EQ(var(QStringLiteral("l")) + u',' + var(QStringLiteral("t")) + u',' + var(QStringLiteral("w")) + u',' +
                  var(QStringLiteral("h")),
              QStringLiteral("5,6,200,300"));
    // -1 everywhere centres the window at its size in the work area.
    run(QStringLiteral("SetWindowPos \"viewer\" \"-1\" \"-1\" \"-1\" \"-1\""));
    EXPECT_EQ(windows.frame, QRect(400, 250, 200, 300));
    run(lines({"BringAppToFront \"viewer\"", "SendAppToBack \"viewer\""}));
    EXPECT_EQ(windows.raised, 1);
    EXPECT_EQ(windows.lowered, 1);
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
    interpreter.services().windows.reset();
    run(lines({"SetWindowPos \"viewer\" \"1\" \"2\" \"3\" \"4\"", "SetVar \"[E]\" \"[LastError]\"",
               "SetVar \"[after]\" \"ran\""}));
    EXPECT_EQ(var(QStringLiteral("E")),
              QStringLiteral("Controlling other programs' windows is not supported on this display."));
    EXPECT_EQ(var(QStringLiteral("after")), QStringLiteral("ran"));
    EXPECT_EQ(windows.frame, QRect(10, 20, 200, 100));
}

}  // namespace
}  // namespace tavrin::test
