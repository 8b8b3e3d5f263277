#include "language/interpreter.h"

#include "language/action_eval.h"
#include "language/action_request.h"
#include "language/interpreter_errors.h"
#include "language/script_kinds.h"
#include "variables/variable_store.h"

namespace tavrin {

Interpreter::Interpreter(VariableStore& variables) : pump_(&corePump_)
{
    services_.variables = &variables;
    services_.files = variables.publicationFiles();
    services_.interpreter = this;
    sinceFullPump_.start();
}

Interpreter::~Interpreter() = default;

void Interpreter::setHost(InterpreterHost* host)
{
    if (host)
        services_.host = *host;
    else
        services_.host.reset();
}

void Interpreter::setEventPump(EventPump* pump)
{
    pump_ = pump ? pump : &corePump_;
}

void Interpreter::betweenLines()
{
    // Run-now scripts keep everything out except an Esc the publication lets
    // through.
    if (modalRuns_ > 0) {
        if (services_.host->escapeMayInterruptRunNow() && pump_->escapePending()) {
            services_.host->restartIdleTimer();
            pump_->processAll();
            sinceFullPump_.restart();
        }
        return;
    }
    // Posted action requests go between every two lines: the order of nested
    // runs depends on it. The full loop costs more than a cached line, so it
    // runs when input waits or a millisecond has passed; nobody sees the
    // difference, and a tight loop is not dominated by it.
    if (ActionRequestEvent::pendingCount() > 0)
        pump_->deliverActionRequests();
    // Reading the clock costs more than a short line; it is read every few
    // lines, which still keeps the full loop within about a millisecond.
    bool due = false;
    if (++linesSinceClock_ >= kLinesPerClockRead) {
        linesSinceClock_ = 0;
        due = sinceFullPump_.nsecsElapsed() >= 1'000'000;
    }
    if (due || pump_->inputPending()) {
        // The idle timer can only fire inside the loop, so restarting it here
        // is the same as restarting it before every line.
        services_.host->restartIdleTimer();
        pump_->processAll();
        sinceFullPump_.restart();
    }
}

bool Interpreter::runScript(const QString& text, quint8 runFlags, quint8 eventKind, quint8 objectType,
                            const QString& sourceName)
{
    if (activeRuns_ >= kMaxNestedRuns)
        return false;
    TActionEval run(*this, cache_.get(text), runFlags, eventKind, objectType, sourceName);
    run.execute();
    return true;
}

SubroutineResult Interpreter::runSubroutine(const QString& label, quint8 runFlags)
{
    if (activeRuns_ >= kMaxNestedRuns)
        return SubroutineResult::NestedTooDeeply;
    std::shared_ptr<const ParsedScript> script = cache_.get(services_.host->subroutineText());
    const int labelLine = script->findLabel(label);
    if (labelLine == 0)
        return SubroutineResult::NoSuchLabel;
    TActionEval run(*this, std::move(script), runFlags, event_kind::Subroutine, object_type::Publication, label);
    run.setNextLine(labelLine + 1);
    run.execute();
    return SubroutineResult::Ran;
}

bool Interpreter::runPluginScript(const QString& text)
{
    return runScript(text, 0, event_kind::Plugin, object_type::Plugin, QString());
}

bool Interpreter::runFunction(const QString& body, quint8 runFlags, const QString& functionName,
                              const std::vector<std::pair<QString, QString>>& locals)
{
    if (activeRuns_ >= kMaxNestedRuns)
        return false;
    TActionEval run(*this, cache_.get(body), runFlags, event_kind::Function, object_type::Publication, functionName);
    VariableStore& store = variables();
    for (const auto& [name, value] : locals) {
        store.defineVariable(name, u"Undefined", u"", true);
        // An empty assignment would delete the untyped local again and let
        // the body read a global of the same name: the defined local is
        // already empty.
        if (!value.isEmpty())
            store.assignVariable(name, value);
    }
    run.execute();
    return true;
}

void Interpreter::queueScript(QObject* receiver, const QString& text, quint8 eventKind, quint8 runFlags)
{
    tavrin::queueScript(receiver, text, eventKind, runFlags);
}

void Interpreter::runWindowActionRequest(ActionRequestEvent& request)
{
    request.claim();
    guarded([&] {
        if (request.eventKind() == event_kind::Subroutine) {
            if (runSubroutine(request.script(), request.runFlags()) == SubroutineResult::NestedTooDeeply)
                variables().setLastErrorText(
                    interpreterErrorText(script_error::NestedTooDeeply, QString::number(kMaxNestedRuns)));
            return;
        }
        if (!runScript(request.script(), request.runFlags(), request.eventKind(), object_type::Publication, QString()))
            variables().setLastErrorText(
                interpreterErrorText(script_error::NestedTooDeeply, QString::number(kMaxNestedRuns)));
    });
}

void Interpreter::runObjectActionRequest(ActionRequestEvent& request, quint8 objectType, const QString& sourceName)
{
    request.claim();
    guarded([&] {
        if (!runScript(request.script(), request.runFlags(), request.eventKind(), objectType, sourceName))
            variables().setLastErrorText(
                interpreterErrorText(script_error::NestedTooDeeply, QString::number(kMaxNestedRuns)));
    });
}

void Interpreter::raiseGeneration()
{
    ++generation_;
    functionLoader_.reset();
    abortAll_ = false;
    activeRuns_ = 0;
    modalRuns_ = 0;
}

void Interpreter::showException(const QString& message)
{
    QString text = message;
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    services_.host->showExceptionBox(text);
}

}  // namespace tavrin
