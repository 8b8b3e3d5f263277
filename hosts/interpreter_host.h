#pragma once
// What the interpreter asks of the main window and the debugger link. The
// engine owns these interfaces; the window layer fills them in, tests use
// fakes. Every method has a harmless default.
#include <QtCore/QString>

#include "hosts/host_ref.h"

namespace tavrin {

class InterpreterHost {
public:
    virtual ~InterpreterHost() = default;
    // The idle timer restarts while scripts run, so the idle action never
    // fires in the middle of one.
    virtual void restartIdleTimer() {}
    // ALLOWESC= or screen-saver mode: Esc may reach the window while a
    // run-now script runs.
    virtual bool escapeMayInterruptRunNow() const { return false; }
    // The library's test-run value (1: single-page test run).
    virtual int testRunMode() const { return 0; }
    // The folder a test run finds function files in (the library's
    // FunctionsFolder); empty outside a test run.
    virtual QString functionsFolder() const { return QString(); }
    // The publication's subroutine text (SUBROUTINEACTION=).
    virtual QString subroutineText() const { return QString(); }
    // An exception that ended scripts: the application's error box.
    virtual void showExceptionBox(const QString& message) {}
    // Pages are told a script is paused (false) or resumed (true) around a
    // debugger stop.
    virtual void scriptsPaused(bool resumed) {}
    // The debugger asked to stop everything.
    virtual void closeMainWindow() {}
    // DebugBreakPoint without a debugger link: the publication dialog titled
    // "BreakPoint" with one L_OK button and the alert-box image.
    virtual void showBreakPointDialog(const QString& text) {}
    // The name of the page shown (where a script error happened).
    virtual QString currentPageName() const { return QString(); }
    // A script error the error dialog shows, with the place it happened
    // ("page "Intro", the script of object "Next", line 3: ..."), for the
    // author's console.
    virtual void reportScriptError(const QString& text) {}
};

// The debugger link's view of the interpreter (a test run started by the
// authoring tool); inactive unless the link fills it in.
class ScriptDebugLink {
public:
    virtual ~ScriptDebugLink() = default;
    virtual bool isActive() const { return false; }
    virtual void resetView() {}
    virtual void runStarted(int runNumber, const QString& script, const QString& source, int objectType,
                            int eventKind)
    {
    }
    // Status 1 executed, 2 skipped, 3 comment or label, 4 completed; `text`
    // is the line as the script has it.
    virtual void lineReport(int runNumber, int line, const QString& text, int status) {}
    // The answer: 1 stops this run, 3 stops every run, other values go on.
    virtual int scriptError(const QString& message, const QString& script, const QString& source, int line,
                            int eventKind)
    {
        return 1;
    }
    virtual int breakPoint(const QString& message, const QString& script, const QString& source, int line,
                           int eventKind)
    {
        return 0;
    }
    // The window's news: 0 a page change (the new page's index), 3 the
    // window's stay-on-top mode changed, 4 a floating window opened or
    // closed (its handle, or 0).
    virtual void windowMessage(int code, qint64 value) {}
};

namespace debug_message {
constexpr int PageChanged = 0;
constexpr int TopMostChanged = 3;
constexpr int FloatingWindow = 4;
}  // namespace debug_message

namespace line_status {
constexpr int Executed = 1;
constexpr int Skipped = 2;
constexpr int CommentOrLabel = 3;
constexpr int Completed = 4;
}  // namespace line_status

// The defaults of both: no window to tell, no debugger link.
class NullInterpreterHost final : public InterpreterHost {};
class NullScriptDebugLink final : public ScriptDebugLink {};
template <>
InterpreterHost& nullHost<InterpreterHost>();
template <>
ScriptDebugLink& nullHost<ScriptDebugLink>();

}  // namespace tavrin
