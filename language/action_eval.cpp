/*
 * Carries out one script run and gives action handlers their view of it. The TActionEval
 * constructor takes its share of the Interpreter's shared state: the run number, [Self], a
 * local-variable scope and the modal-run count. The destructor gives that share back. execute
 * walks the lines, sending block keywords to handleKeyword and every other line to handleAction,
 * which checks skip state, restrictions and the parameter count. dispatch then prepares the
 * parameters and calls the handler with an ActionCall. Errors go through raiseError, which either
 * records them and ends the run or hands them to the debugger.
 */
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
    // One empty text shared by every call, so a reference can be returned for numbers outside
    // 1..count.
    static const QString empty;
    if (n < 1 || n > count)
        return empty;
    return line.parameters.values[size_t(n - 1)];
}

const QString& ActionCall::parameter(int n) const
{
    static const QString empty;
    // Actions flagged Raw get the text as written, whatever dispatch did; others read the slot
    // dispatch filled, empty past count or for a null slot.
    if (action.has(action_flag::Raw))
        return raw(n);
    if (n < 1 || n > count || !parameters[size_t(n - 1)])
        return empty;
    return *parameters[size_t(n - 1)];
}

PreparedParameter ActionCall::prepare(int n, ParameterKind kind, bool evaluate) const
{
    // Past count there is no shape to pass, so the empty text from raw() is prepared by the
    // overload without one.
    if (n < 1 || n > count)
        return prepareParameter(*services.variables, raw(n), kind, evaluate);
    return prepareParameter(*services.variables, raw(n), line.parameters.shapes[size_t(n - 1)], kind, evaluate);
}

const QString& ActionCall::prepareText(int n, ParameterKind kind, bool evaluate, QString& storage) const
{
    // The reference returned points either into the line itself or at `storage`, so the caller's
    // storage must outlive it.
    if (n >= 1 && n <= count)
        if (const QString* same = preparedInPlace(raw(n), line.parameters.shapes[size_t(n - 1)], kind))
            return *same;
    storage = prepare(n, kind, evaluate).text;
    return storage;
}

void ActionCall::fail(int code, const QString& argument) const
{
    run.raiseError(code, argument);
}

// --- TActionEval --------------------------------------------------------------

TActionEval::TActionEval(Interpreter& interpreter, std::shared_ptr<const ParsedScript> script, quint8 runFlags,
                         quint8 eventKind, quint8 objectType, const QString& sourceName)
    : interpreter_(interpreter), script_(std::move(script)), sourceName_(sourceName), line_(&script_->line(0)),
      generation_(interpreter.generation_), runNumber_(++interpreter.activeRuns_), runFlags_(runFlags),
      eventKind_(eventKind), objectType_(objectType)
{
    ScriptDebugLink* debug = &*interpreter.services_.debugger;
    debugging_ = debug->isActive();
    // Only the first eight characters are compared, ignoring case; a script opening with DebugOff
    // is not announced to the debugger.
    if (debugging_ && !script_->text().left(8).startsWith(QLatin1String("DebugOff"), Qt::CaseInsensitive)) {
        // runNumber_ is the active-run count after adding this run, so 1 means no other run is
        // active, and only then is the debugger view reset.
        if (runNumber_ == 1)
            debug->resetView();
        debug->runStarted(runNumber_, script_->text(), sourceName_, objectType_, eventKind_);
    }
    SystemVariables& system = interpreter.variables().system();
    // [Self] is taken over only for object events and only when it names another source; ownsSelf_
    // tells the destructor to clear it.
    if (eventKind_ >= 1 && eventKind_ <= event_kind::LastObjectEvent && sourceName_ != system.self()) {
        system.setSelf(sourceName_);
        ownsSelf_ = true;
    }
    // The caller's locals wait in savedLocals_ until the destructor gives them back.
    savedLocals_ = interpreter.variables().enterLocalScope();
    // A RunNow run counts once in modalRuns_ until releaseModal takes its share back.
    if (runFlags_ & run_flag::RunNow) {
        ++interpreter.modalRuns_;
        modalContribution_ = 1;
    }
}

TActionEval::~TActionEval()
{
    // releaseModal may already have run at the end of execute; it then finds a zero share and
    // changes nothing.
    releaseModal();
    interpreter_.variables().leaveLocalScope(std::move(savedLocals_));
    // [Self] is cleared, not restored: a script that was waiting reads it
    // empty after a nested object script has ended.
    if (ownsSelf_)
        interpreter_.variables().system().setSelf(QString());
    if (interpreter_.activeRuns_ > 0)
        --interpreter_.activeRuns_;
}

void TActionEval::releaseModal()
{
    // Takes back the whole share at once, clamped at 0: a share of 2 with modalRuns_ at 3 leaves
    // 1.
    interpreter_.modalRuns_ = std::max(0, interpreter_.modalRuns_ - modalContribution_);
    modalContribution_ = 0;
}

void TActionEval::raiseModal()
{
    ++interpreter_.modalRuns_;
    ++modalContribution_;
}

void TActionEval::lowerModal()
{
    // Each counter drops only while above 0, so an unmatched lower never makes either negative.
    if (modalContribution_ > 0)
        --modalContribution_;
    if (interpreter_.modalRuns_ > 0)
        --interpreter_.modalRuns_;
}

bool TActionEval::cancelled() const
{
    // generation_ was copied at construction, so a generation begun after this run started cancels
    // it.
    return interpreter_.abortAll_ || generation_ != interpreter_.generation_;
}

void TActionEval::report(int status)
{
    // Lines are reported only when the debugger was active as the run began and no DebugOff block
    // is open.
    if (debugging_ && debugOffDepth_ == 0)
        interpreter_.services_.debugger->lineReport(runNumber_, currentLine_, line_->text, status);
}

void TActionEval::execute()
{
    const ParsedScript& script = *script_;
    Interpreter& interpreter = interpreter_;
    interpreter.host().restartIdleTimer();
    // betweenLines runs between two lines, never before the first one.
    bool first = true;
    for (;;) {
        if (!first)
            interpreter.betweenLines();
        first = false;
        // currentLine_ starts at 0, so lines count from 1; setNextLine stores n-1 for this
        // increment to land on n.
        ++currentLine_;
        line_ = &script.line(currentLine_);
        if (pendingSkip_ > 0) {
            currentLine_ += pendingSkip_;
            pendingSkip_ = 0;
        }
        const ParsedLine& line = *line_;
        if (line.form != LineForm::Empty) {
            switch (line.form) {
            case LineForm::Comment:
            case LineForm::Label: report(line_status::CommentOrLabel); break;
            case LineForm::Keyword: handleKeyword(line); break;
            default: handleAction(line); break;
            }
            report(line_status::Completed);
        }
        // Checked after each line, so an error, requestStop, abort-all or a new generation ends
        // the run right after the line that caused it.
        if (currentLine_ > script.lineCount() || stop_ || errorCode_ != 0 || interpreter.abortAll_ ||
            generation_ != interpreter.generation_)
            break;
    }
    releaseModal();
}

// The end of a block while its kind is being skipped: an inner block's end
// closes only that block; the skipped block's own end resumes execution.
void TActionEval::endSkippedBlock(int& depth)
{
    // depth counts blocks of the skipped kind opened while skipping: skipping an If that holds one
    // inner If, the first EndIf takes depth 1 to 0 and the second resumes execution.
    if (depth > 0) {
        --depth;
        report(line_status::Skipped);
    } else {
        skipMode_ = skip_mode::Executing;
        report(line_status::Executed);
    }
}

void TActionEval::handleKeyword(const ParsedLine& line)
{
    switch (line.keyword) {
    case BlockKeyword::DebugOff: ++debugOffDepth_; break;
    case BlockKeyword::DebugOn: --debugOffDepth_; break;
    case BlockKeyword::Else:
        // At depth 0 this Else belongs to the If whose condition was false, so its branch runs. A
        // nested Else, or any Else while an Else branch is skipped, stays skipped. An Else met
        // while executing ends the true branch and skips to its EndIf. In While or Loop skip mode
        // nothing is done or reported.
        if (skipMode_ == skip_mode::IfFalse && ifDepth_ == 0) {
            skipMode_ = skip_mode::Executing;
            report(line_status::Executed);
        } else if (skipMode_ == skip_mode::IfFalse || skipMode_ == skip_mode::Else) {
            report(line_status::Skipped);
        } else if (skipMode_ == skip_mode::Executing) {
            skipMode_ = skip_mode::Else;
            report(line_status::Skipped);
        }
        break;
    case BlockKeyword::EndIf:
        if (skipMode_ == skip_mode::IfFalse || skipMode_ == skip_mode::Else) {
            endSkippedBlock(ifDepth_);
        } else if (skipMode_ == skip_mode::Executing) {
            report(line_status::Executed);
        }
        break;
    case BlockKeyword::EndWhile:
        if (skipMode_ == skip_mode::While) {
            endSkippedBlock(whileDepth_);
        } else if (skipMode_ == skip_mode::Executing) {
            report(line_status::Executed);
            // blockStartBefore gives 0 when no While opens before this line, and execution then
            // just goes on; otherwise the While line runs again.
            if (const int start = script_->blockStartBefore(currentLine_, BlockKind::While))
                setNextLine(start);
        }
        break;
    case BlockKeyword::EndLoop:
        if (skipMode_ == skip_mode::Loop) {
            endSkippedBlock(loopDepth_);
        } else if (skipMode_ == skip_mode::Executing) {
            report(line_status::Executed);
            if (const int start = script_->blockStartBefore(currentLine_, BlockKind::Loop)) {
                setNextLine(start);
                // The line at `start` can read through loopReentry() that it was reached from
                // EndLoop.
                loopReentry_ = true;
            }
        }
        break;
    case BlockKeyword::None: break;
    }
}

void TActionEval::handleAction(const ParsedLine& line)
{
    const Action* action = script_->actionOf(line, interpreter_.registry_);
    if (!action) {
        // Unknown even inside a skipped block.
        report(line_status::Executed);
        raiseError(script_error::UnknownCommand);
        return;
    }
    const bool builtin = action->isBuiltin();
    // While skipping, only built-in actions that open a block of the skipped kind deepen the
    // count, so their own end keyword closes them and not the skipped block.
    switch (skipMode_) {
    case skip_mode::IfFalse:
    case skip_mode::Else:
        if (builtin && action->has(action_flag::OpensIf))
            ++ifDepth_;
        report(line_status::Skipped);
        return;
    case skip_mode::While:
        if (builtin && action->has(action_flag::OpensWhile))
            ++whileDepth_;
        report(line_status::Skipped);
        return;
    case skip_mode::Loop:
        if (builtin && action->has(action_flag::OpensLoop))
            ++loopDepth_;
        report(line_status::Skipped);
        return;
    default: break;
    }
    report(line_status::Executed);
    // A web-restricted run refuses every plug-in action and each built-in flagged Restricted.
    if ((runFlags_ & run_flag::WebRestricted) && (!builtin || action->has(action_flag::Restricted))) {
        raiseError(script_error::WebRestricted, action->name);
        return;
    }
    const RawParameters& raw = line.parameters;
    if (raw.quoteLeftOpen) {
        raiseError(script_error::MissingQuote);
        return;
    }
    // ExtraParams lets a built-in take more than maximum. Example: minimum 1, maximum 3: a count
    // of 5 fails, unless the flag is set, as 5 >= 3 then passes. The error names the minimum.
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
    // Raw built-ins skip preparation; their handlers read the line through raw() and parameter().
    if (!builtin || !action.has(action_flag::Raw)) {
        VariableStore& store = interpreter_.variables();
        for (int i = 0; i < kMaxParameters; ++i) {
            // Slots past count are cleared on every line, since one set of arrays serves all lines
            // of this run.
            if (i >= count) {
                parameters_[size_t(i)] = nullptr;
                literal_[size_t(i)] = false;
                continue;
            }
            const QString& value = raw.values[size_t(i)];
            const ParameterShape& shape = raw.shapes[size_t(i)];
            const ParameterKind kind = action.kind(i);
            literal_[size_t(i)] = false;
            // What prepares as the text itself is used in place.
            if (const QString* same = preparedInPlace(value, shape, kind)) {
                parameters_[size_t(i)] = same;
                continue;
            }
            // owned_ keeps the prepared text until a later line of this run refills the slot;
            // literal_ records what preparation reported.
            PreparedParameter prepared = prepareParameter(store, value, shape, kind, true);
            owned_[size_t(i)] = std::move(prepared.text);
            parameters_[size_t(i)] = &owned_[size_t(i)];
            literal_[size_t(i)] = prepared.literal;
        }
    }
    if (builtin && action.has(action_flag::PageChange)) {
        // Page-changing built-ins are refused when testRunMode() is 1 or the run was started with
        // NoPageChange.
        if (interpreter_.host().testRunMode() == 1) {
            raiseError(script_error::SinglePageTest);
            return;
        }
        if (runFlags_ & run_flag::NoPageChange) {
            raiseError(script_error::PageChangeForbidden);
            return;
        }
    }
    if (!action.handler) {
        // A family this build does not have yet: say so, never succeed silently.
        raiseError(script_error::NotAvailable, action.name);
        return;
    }
    // The call refers to this run's parameter arrays, which the next line's dispatch overwrites.
    ActionCall call{*this, action, line, interpreter_.services_, parameters_, literal_, count};
    action.handler(call);
}

QString scriptErrorPlace(const QString& page, quint8 eventKind, const QString& source, int line)
{
    namespace E = event_kind;
    QString script;
    if (eventKind >= 1 && eventKind <= E::LastObjectEvent)
        script = QStringLiteral("the script of object \"%1\"").arg(source);
    else if (eventKind == E::PageEnter || eventKind == E::PageExit)
        script = QStringLiteral("the %1 script of page \"%2\"")
                     .arg(eventKind == E::PageEnter ? QStringLiteral("enter") : QStringLiteral("exit"), source);
    else if (eventKind == E::Startup)
        script = QStringLiteral("the start-up script");
    else if (eventKind == E::Shutdown)
        script = QStringLiteral("the shutdown script");
    else if (eventKind == E::PageChange)
        script = QStringLiteral("the page-change script");
    else if (eventKind == E::Idle)
        script = QStringLiteral("the idle script");
    else if (eventKind == E::Subroutine)
        script = QStringLiteral("a subroutine");
    else if (!source.isEmpty())
        script = QStringLiteral("the script of \"%1\"").arg(source);
    else
        script = QStringLiteral("a script");
    // An empty page name drops the page prefix.
    const QString where = page.isEmpty() ? QString() : QStringLiteral("page \"%1\", ").arg(page);
    return where + script + QStringLiteral(", line ") + QString::number(line);
}

void TActionEval::raiseError(int code, const QString& argument)
{
    const QString message = interpreterErrorText(code, argument);
    VariableStore& store = interpreter_.variables();
    ScriptDebugLink* debug = &*interpreter_.services_.debugger;
    // Without a debugger the error is recorded and errorCode_ ends the run after this line; the
    // console message appears only when showErrors() is on.
    if (!debug->isActive()) {
        // Two CRs separate the command as written from the message.
        const QString text = line_->commandAsWritten + QStringLiteral("\r\r") + message;
        if (store.showErrors())
            interpreter_.host().reportScriptError(
                scriptErrorPlace(interpreter_.host().currentPageName(), eventKind_, sourceName_, currentLine_) +
                QStringLiteral(": ") + text);
        store.setLastErrorText(text);
        errorCode_ = code;
        return;
    }
    // With a debugger, [LastError] gets the message alone, set while the error dialog is
    // suppressed.
    store.setErrorDialogSuppressed(true);
    store.setLastErrorText(message);
    store.setErrorDialogSuppressed(false);
    InterpreterHost& host = interpreter_.host();
    // scriptsPaused is called with false before waiting for the debugger's answer and with true
    // after it.
    host.scriptsPaused(false);
    const int answer = debug->scriptError(message, script_->text(), sourceName_, currentLine_, eventKind_);
    host.scriptsPaused(true);
    // Answer 1 ends this run; 3 ends every run through abortAll_ and closes the main window unless
    // this is the shutdown script. Any other answer leaves errorCode_ at 0, so the run goes on
    // with the next line.
    if (answer == 1) {
        errorCode_ = code;
    } else if (answer == 3) {
        errorCode_ = code;
        interpreter_.abortAll_ = true;
        if (eventKind_ != event_kind::Shutdown)
            host.closeMainWindow();
    }
}

}  // namespace tavrin
