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
#include "language/function_loader.h"
#include "hosts/interpreter_host.h"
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

    ActionRegistry& registry() { return registry_; }
    ScriptCache& cache() { return cache_; }
    EngineServices& services() { return services_; }
    VariableStore& variables() { return *services_.variables; }
    InterpreterHost& host() { return *services_.host; }

    // Wiring; null restores the default (a host that does nothing, the
    // QtCore event pump).
    void setHost(InterpreterHost* host);
    void setEventPump(EventPump* pump);
    void setDebugLink(ScriptDebugLink* link)
    {
        if (link)
            services_.debugger = *link;
        else
            services_.debugger.reset();
    }

    // RunScript: creates a run, executes it to its end (everything nested
    // included) and destroys it. False when the run was refused because
    // runs are nested too deeply ([LastError] says so).
    bool runScript(const QString& text, quint8 runFlags, quint8 eventKind, quint8 objectType,
                   const QString& sourceName);
    // RunSubroutine: the label's part of the publication's subroutine text,
    // with event kind 58.
    SubroutineResult runSubroutine(const QString& label, quint8 runFlags);
    bool runPluginScript(const QString& text);
    // A function in the action language (Call): a run of event kind 60 over
    // `body` whose local scope starts with `locals` (name, value), so an
    // empty argument is an empty local too. False when runs are nested too
    // deeply.
    bool runFunction(const QString& body, quint8 runFlags, const QString& functionName,
                     const std::vector<std::pair<QString, QString>>& locals);
    // The function Call loaded last; forgotten with a new generation.
    TFunctionLoader& functionLoader() { return functionLoader_; }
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

    int activeRunCount() const { return activeRuns_; }
    int modalRunCount() const { return modalRuns_; }
    quint64 generation() const { return generation_; }
    bool abortAll() const { return abortAll_; }
    void setAbortAll(bool on) { abortAll_ = on; }
    // A new main window: a new generation, abort-all cleared, counts reset.
    void raiseGeneration();

    // Runs nested deeper than this are refused.
    static constexpr int kMaxNestedRuns = 256;

    // Called by a run between two of its lines.
    void betweenLines();

private:
    friend class TActionEval;
    void showException(const QString& message);

    ActionRegistry registry_;
    ScriptCache cache_;
    EngineServices services_;
    TFunctionLoader functionLoader_;
    CoreEventPump corePump_;
    EventPump* pump_;
    QElapsedTimer sinceFullPump_;
    static constexpr int kLinesPerClockRead = 16;
    int linesSinceClock_ = 0;
    quint64 generation_ = 1;
    int activeRuns_ = 0;
    int modalRuns_ = 0;
    bool abortAll_ = false;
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
