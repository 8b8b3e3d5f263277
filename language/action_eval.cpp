#include "language/action_eval.h"

#include "language/action_call.h"
#include "language/interpreter.h"
#include "language/interpreter_errors.h"
#include "language/script_kinds.h"
#include "variables/variable_store.h"

namespace tavrin {

// --- ActionCall ---------------------------------------------------------------

const QString& ActionCall::raw(int n) const
{
    static const QString empty;
    if (n < 1 || n > count)
        return empty;
    return line.parameters.values[size_t(n - 1)];
}

const QString& ActionCall::parameter(int n) const
{
    static const QString empty;
    if (action.has(action_flag::Raw))
        return raw(n);
    if (n < 1 || n > count)
        return empty;
    return parameters[size_t(n - 1)];
}

PreparedParameter ActionCall::prepare(int n, ParameterKind kind, bool evaluate) const
{
    if (n < 1 || n > count)
        return prepareParameter(*services.variables, raw(n), kind, evaluate);
    return prepareParameter(*services.variables, raw(n), line.parameters.shapes[size_t(n - 1)], kind, evaluate);
}

void ActionCall::fail(int code, const QString& argument) const
{
    run.raiseError(code, argument);
}

// --- TActionEval --------------------------------------------------------------

TActionEval::TActionEval(Interpreter& interpreter, std::shared_ptr<const ParsedScript> script, quint8 runFlags,
                         quint8 eventKind, quint8 objectType, const QString& sourceName)
    : m_interpreter(interpreter), m_script(std::move(script)), m_sourceName(sourceName), m_line(&m_script->line(0)),
      m_generation(interpreter.m_generation), m_runNumber(++interpreter.m_activeRuns), m_runFlags(runFlags),
      m_eventKind(eventKind), m_objectType(objectType)
{
    ScriptDebugLink* debug = interpreter.m_services.debugger;
    m_debugging = debug && debug->isActive();
    if (m_debugging && !m_script->text().left(8).startsWith(QLatin1String("DebugOff"), Qt::CaseInsensitive)) {
        if (m_runNumber == 1)
            debug->resetView();
        debug->runStarted(m_runNumber, m_script->text(), m_sourceName, m_eventKind);
    }
    SystemVariables& system = interpreter.variables().system();
    if (m_eventKind >= 1 && m_eventKind <= event_kind::LastObjectEvent && m_sourceName != system.self()) {
        system.setSelf(m_sourceName);
        m_ownsSelf = true;
    }
    m_savedLocals = interpreter.variables().enterLocalScope();
    if (m_runFlags & run_flag::RunNow) {
        ++interpreter.m_modalRuns;
        m_modalContribution = 1;
    }
}

TActionEval::~TActionEval()
{
    releaseModal();
    m_interpreter.variables().leaveLocalScope(std::move(m_savedLocals));
    // [Self] is cleared, not restored: a script that was waiting reads it
    // empty after a nested object script has ended.
    if (m_ownsSelf)
        m_interpreter.variables().system().setSelf(QString());
    if (m_interpreter.m_activeRuns > 0)
        --m_interpreter.m_activeRuns;
}

void TActionEval::releaseModal()
{
    m_interpreter.m_modalRuns = std::max(0, m_interpreter.m_modalRuns - m_modalContribution);
    m_modalContribution = 0;
}

void TActionEval::report(int status)
{
    if (m_debugging && m_debugOffDepth == 0)
        m_interpreter.m_services.debugger->lineReport(m_runNumber, m_currentLine, status);
}

void TActionEval::execute()
{
    const ParsedScript& script = *m_script;
    Interpreter& interpreter = m_interpreter;
    interpreter.host().restartIdleTimer();
    bool first = true;
    for (;;) {
        if (!first)
            interpreter.betweenLines();
        first = false;
        ++m_currentLine;
        m_line = &script.line(m_currentLine);
        if (m_pendingSkip > 0) {
            m_currentLine += m_pendingSkip;
            m_pendingSkip = 0;
        }
        const ParsedLine& line = *m_line;
        if (line.form != LineForm::Empty) {
            switch (line.form) {
            case LineForm::Comment:
            case LineForm::Label: report(line_status::CommentOrLabel); break;
            case LineForm::Keyword: handleKeyword(line); break;
            default: handleAction(line); break;
            }
            report(line_status::Completed);
        }
        if (m_currentLine > script.lineCount() || m_stop || m_errorCode != 0 || interpreter.m_abortAll ||
            m_generation != interpreter.m_generation)
            break;
    }
    releaseModal();
}

// The end of a block while its kind is being skipped: an inner block's end
// closes only that block; the skipped block's own end resumes execution.
void TActionEval::endSkippedBlock(int& depth)
{
    if (depth > 0) {
        --depth;
        report(line_status::Skipped);
    } else {
        m_skipMode = skip_mode::Executing;
        report(line_status::Executed);
    }
}

void TActionEval::handleKeyword(const ParsedLine& line)
{
    switch (line.keyword) {
    case BlockKeyword::DebugOff: ++m_debugOffDepth; break;
    case BlockKeyword::DebugOn: --m_debugOffDepth; break;
    case BlockKeyword::Else:
        if (m_skipMode == skip_mode::IfFalse && m_ifDepth == 0) {
            m_skipMode = skip_mode::Executing;
            report(line_status::Executed);
        } else if (m_skipMode == skip_mode::IfFalse || m_skipMode == skip_mode::Else) {
            report(line_status::Skipped);
        } else if (m_skipMode == skip_mode::Executing) {
            m_skipMode = skip_mode::Else;
            report(line_status::Skipped);
        }
        break;
    case BlockKeyword::EndIf:
        if (m_skipMode == skip_mode::IfFalse || m_skipMode == skip_mode::Else) {
            endSkippedBlock(m_ifDepth);
        } else if (m_skipMode == skip_mode::Executing) {
            report(line_status::Executed);
        }
        break;
    case BlockKeyword::EndWhile:
        if (m_skipMode == skip_mode::While) {
            endSkippedBlock(m_whileDepth);
        } else if (m_skipMode == skip_mode::Executing) {
            report(line_status::Executed);
            if (const int start = m_script->blockStartBefore(m_currentLine, BlockKind::While))
                setNextLine(start);
        }
        break;
    case BlockKeyword::EndLoop:
        if (m_skipMode == skip_mode::Loop) {
            endSkippedBlock(m_loopDepth);
        } else if (m_skipMode == skip_mode::Executing) {
            report(line_status::Executed);
            if (const int start = m_script->blockStartBefore(m_currentLine, BlockKind::Loop)) {
                setNextLine(start);
                m_loopReentry = true;
            }
        }
        break;
    case BlockKeyword::None: break;
    }
}

void TActionEval::handleAction(const ParsedLine& line)
{
    const Action* action = m_script->actionOf(line, m_interpreter.m_registry);
    if (!action) {
        // Unknown even inside a skipped block.
        report(line_status::Executed);
        raiseError(script_error::UnknownCommand);
        return;
    }
    const bool builtin = action->isBuiltin();
    switch (m_skipMode) {
    case skip_mode::IfFalse:
    case skip_mode::Else:
        if (builtin && action->has(action_flag::OpensIf))
            ++m_ifDepth;
        report(line_status::Skipped);
        return;
    case skip_mode::While:
        if (builtin && action->has(action_flag::OpensWhile))
            ++m_whileDepth;
        report(line_status::Skipped);
        return;
    case skip_mode::Loop:
        if (builtin && action->has(action_flag::OpensLoop))
            ++m_loopDepth;
        report(line_status::Skipped);
        return;
    default: break;
    }
    report(line_status::Executed);
    if ((m_runFlags & run_flag::WebRestricted) && (!builtin || action->has(action_flag::Restricted))) {
        raiseError(script_error::WebRestricted, action->name);
        return;
    }
    const RawParameters& raw = line.parameters;
    if (raw.quoteLeftOpen) {
        raiseError(script_error::MissingQuote);
        return;
    }
    const bool countOk = raw.count >= action->minimum &&
        (raw.count <= action->maximum ||
         (builtin && action->has(action_flag::ExtraParams) && raw.count >= action->maximum));
    if (!countOk) {
        raiseError(script_error::ParameterCount, QString::number(action->minimum));
        return;
    }
    dispatch(line, *action);
}

void TActionEval::dispatch(const ParsedLine& line, const Action& action)
{
    const RawParameters& raw = line.parameters;
    const int count = raw.count;
    const bool builtin = action.isBuiltin();
    if (!builtin || !action.has(action_flag::Raw)) {
        VariableStore& store = m_interpreter.variables();
        for (int i = 0; i < kMaxParameters; ++i) {
            if (i < count) {
                PreparedParameter prepared =
                    prepareParameter(store, raw.values[size_t(i)], raw.shapes[size_t(i)], action.kind(i), true);
                m_parameters[size_t(i)] = std::move(prepared.text);
                m_literal[size_t(i)] = prepared.literal;
            } else if (!m_parameters[size_t(i)].isNull() || m_literal[size_t(i)]) {
                m_parameters[size_t(i)] = QString();
                m_literal[size_t(i)] = false;
            }
        }
    }
    if (builtin && action.has(action_flag::PageChange)) {
        if (m_interpreter.host().testRunMode() == 1) {
            raiseError(script_error::SinglePageTest);
            return;
        }
        if (m_runFlags & run_flag::NoPageChange) {
            raiseError(script_error::PageChangeForbidden);
            return;
        }
    }
    if (!action.handler) {
        // A family this build does not have yet: say so, never succeed silently.
        raiseError(script_error::NotAvailable, action.name);
        return;
    }
    ActionCall call{*this, action, line, m_interpreter.m_services, m_parameters, m_literal, count};
    action.handler(call);
}

void TActionEval::raiseError(int code, const QString& argument)
{
    const QString message = interpreterErrorText(code, argument);
    VariableStore& store = m_interpreter.variables();
    ScriptDebugLink* debug = m_interpreter.m_services.debugger;
    if (!debug || !debug->isActive()) {
        store.setLastErrorText(m_line->commandAsWritten + QStringLiteral("\r\r") + message);
        m_errorCode = code;
        return;
    }
    store.setErrorDialogSuppressed(true);
    store.setLastErrorText(message);
    store.setErrorDialogSuppressed(false);
    InterpreterHost& host = m_interpreter.host();
    host.scriptsPaused(false);
    const int answer = debug->scriptError(message, m_script->text(), m_sourceName, m_currentLine, m_eventKind);
    host.scriptsPaused(true);
    if (answer == 1) {
        m_errorCode = code;
    } else if (answer == 3) {
        m_errorCode = code;
        m_interpreter.m_abortAll = true;
        if (m_eventKind != event_kind::Shutdown)
            host.closeMainWindow();
    }
}

}  // namespace tavrin
