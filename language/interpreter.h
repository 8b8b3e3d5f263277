#pragma once
// The process-wide side of the script language: the action registry, the
// parsed-script cache, the counts of active and modal runs, the generation
// and the abort-all switch, and the ways to start a script. Main thread only.
#include <QtCore/QElapsedTimer>
#include <QtCore/QString>

#include <memory>

#include "language/action_registry.h"
#include "language/engine_services.h"
#include "language/event_pump.h"
#include "language/interpreter_host.h"
#include "language/script_cache.h"

class QObject;

namespace tavrin {

class ActionRequestEvent;
class VariableStore;

enum class SubroutineResult { Ran, NoSuchLabel, NestedTooDeeply };

class Interpreter {
public:
    explicit Interpreter(VariableStore& variables);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    ActionRegistry& registry() { return m_registry; }
    ScriptCache& cache() { return m_cache; }
    EngineServices& services() { return m_services; }
    VariableStore& variables() { return *m_services.variables; }
    InterpreterHost& host() { return *m_services.host; }

    // Wiring; null restores the default (a host that does nothing, the
    // QtCore event pump).
    void setHost(InterpreterHost* host);
    void setEventPump(EventPump* pump);
    void setDebugLink(ScriptDebugLink* link) { m_services.debugger = link; }

    // RunScript: creates a run, executes it to its end (everything nested
    // included) and destroys it. False when the run was refused because
    // runs are nested too deeply ([LastError] says so).
    bool runScript(const QString& text, quint8 runFlags, quint8 eventKind, quint8 objectType,
                   const QString& sourceName);
    // RunSubroutine: the label's part of the publication's subroutine text,
    // with event kind 58.
    SubroutineResult runSubroutine(const QString& label, quint8 runFlags);
    bool runPluginScript(const QString& text);
    // QueueScript: posts the action-request message to `receiver`.
    static void queueScript(QObject* receiver, const QString& text, quint8 eventKind, quint8 runFlags);

    // Receivers of the action-request message. The main window's handler
    // runs event kind 58 as a subroutine label. Exceptions that end the
    // scripts stop here and are shown in the application's error box.
    void runWindowActionRequest(ActionRequestEvent& request);
    void runObjectActionRequest(ActionRequestEvent& request, quint8 objectType, const QString& sourceName);
    // Runs `work` and turns an exception that escapes it into the error box.
    template <typename Work>
    void guarded(Work&& work);

    int activeRunCount() const { return m_activeRuns; }
    int modalRunCount() const { return m_modalRuns; }
    quint64 generation() const { return m_generation; }
    bool abortAll() const { return m_abortAll; }
    void setAbortAll(bool on) { m_abortAll = on; }
    // A new main window: a new generation, abort-all cleared, counts reset.
    void raiseGeneration();

    // Runs nested deeper than this are refused.
    static constexpr int kMaxNestedRuns = 256;

    // Called by a run between two of its lines.
    void betweenLines();

private:
    friend class TActionEval;
    void showException(const QString& message);

    ActionRegistry m_registry;
    ScriptCache m_cache;
    EngineServices m_services;
    InterpreterHost m_defaultHost;
    CoreEventPump m_corePump;
    EventPump* m_pump;
    QElapsedTimer m_sinceFullPump;
    static constexpr int kLinesPerClockRead = 16;
    int m_linesSinceClock = 0;
    quint64 m_generation = 1;
    int m_activeRuns = 0;
    int m_modalRuns = 0;
    bool m_abortAll = false;
};

template <typename Work>
void Interpreter::guarded(Work&& work)
{
    // No exception crosses an event handler: this is where the scripts that
    // an escaping exception ended are reported.
    try {
        work();
    } catch (const std::exception& e) {
        showException(QString::fromUtf8(e.what()));
    }
}

}  // namespace tavrin
