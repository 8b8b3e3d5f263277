// Control flow: conditions that open blocks, the counted loop, leaving
// loops, jumps, subroutines, Math and the error switches. They work on the
// run's own state (next line, skip mode, loop re-entry, stop).
#include "actions/action_families.h"
#include "actions/condition.h"
#include "language/action_call.h"
#include "language/action_eval.h"
#include "language/interpreter.h"
#include "language/interpreter_errors.h"
#include "language/script_kinds.h"
#include "variables/expression.h"
#include "variables/number_text.h"
#include "variables/variable_store.h"
#include "variables/variable_types.h"

namespace tavrin {

namespace {

int integerOr0(const QString& text)
{
    // Short plain decimals (loop bounds and counters, every pass) are read
    // here directly; everything else by the full integer reading.
    const qsizetype n = text.size();
    // Nine characters at most cannot overflow int (999999999 at most). For example, "-42" gives
    // value 42 and, with every character read, returns -42.
    if (n > 0 && n <= 9) {
        qsizetype i = text[0] == u'-' ? 1 : 0;
        int value = 0;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
        }
        // A lone "-" or text with a non-digit, such as "12a", fails this test and goes to
        // readInteger; text it can't read gives 0.
        if (i == n && n > (text[0] == u'-' ? 1 : 0))
            return text[0] == u'-' ? -value : value;
    }
    return readInteger(text).value_or(0);
}

// If and While: prepared left value, operator, right value.
bool simpleCondition(ActionCall& call)
{
    const bool leftLiteral = call.isLiteral(1);
    const bool rightLiteral = call.isLiteral(3);
    QString leftUpper, rightUpper;
    // Literal sides keep their case; non-literal ones are upper-cased. A literal on either side
    // turns off numeric comparison, so the two values then compare by bytes.
    const QString& left = leftLiteral ? call.parameter(1) : ansiUpperInPlace(call.parameter(1), leftUpper);
    const QString& right = rightLiteral ? call.parameter(3) : ansiUpperInPlace(call.parameter(3), rightUpper);
    const std::optional<Comparison> op = findComparison(call.parameter(2));
    if (!op) {
        // The condition then counts as false, so If and While still enter their skip mode after
        // the failure.
        call.fail(script_error::InvalidOperator, call.parameter(2));
        return false;
    }
    VariableStore& store = call.variables();
    return compareValues(left, *op, right, !leftLiteral && !rightLiteral, store.decimalSymbol(), store.codePage());
}

bool expressionCondition(ActionCall& call)
{
    // Reads the raw, unsubstituted parameter, since ConditionReader substitutes each operand
    // itself.
    const ConditionResult result = evaluateCondition(call.variables(), call.raw(1));
    if (result.errorCode != 0) {
        call.fail(result.errorCode, result.errorArgument);
        return false;
    }
    return result.value;
}

void ifAction(ActionCall& call)
{
    // A false condition starts skipping in IfFalse mode; a true one leaves the run as it is, so
    // the block runs.
    if (!simpleCondition(call))
        call.run.setSkipMode(skip_mode::IfFalse);
}

void ifExAction(ActionCall& call)
{
    if (!expressionCondition(call))
        call.run.setSkipMode(skip_mode::IfFalse);
}

void whileAction(ActionCall& call)
{
    if (!simpleCondition(call))
        call.run.setSkipMode(skip_mode::While);
}

void whileExAction(ActionCall& call)
{
    if (!expressionCondition(call))
        call.run.setSkipMode(skip_mode::While);
}

void exitBlock(ActionCall& call, BlockKind kind, quint8 mode)
{
    // Checks only that a block of this kind starts before the current line (0 means none), then
    // switches to that kind's skip mode.
    if (call.run.script().blockStartBefore(call.run.currentLine(), kind) == 0) {
        call.fail(script_error::ExitOutsideLoop);
        return;
    }
    call.run.setSkipMode(mode);
}

void exitWhileAction(ActionCall& call)
{
    exitBlock(call, BlockKind::While, skip_mode::While);
}

void exitLoopAction(ActionCall& call)
{
    exitBlock(call, BlockKind::Loop, skip_mode::Loop);
}

// The counter's value, read in place when it is a local or global variable.
int counterValue(const VariableStore& store, const QString& variable)
{
    if (const QString* stored = store.storedValue(variable))
        return integerOr0(*stored);
    return integerOr0(store.lookupVariable(variable));
}

// Writes the loop's counter; false when the counter does not hold the value
// afterwards (a read-only system variable: [LastError] says so), which
// ends the loop instead of running it for ever on a value that never moves.
bool setLoopCounter(VariableStore& store, const QString& variable, qint64 value)
{
    store.assignVariable(variable, formatInteger(value));
    return counterValue(store, variable) == value;
}

// On a fresh entry (no re-entry flag), an empty counter name fails; otherwise the counter is set
// to the start value. On a re-entry the flag is cleared and the counter steps one toward the end,
// or the loop skips. Example: Loop 1 3 [i] sets 1, re-entries give 2 and 3, and the next re-entry,
// with 3 no longer below 3, ends it.
void loopAction(ActionCall& call)
{
    VariableStore& store = call.variables();
    const QString& variable = call.parameter(3);
    if (!call.run.loopReentry()) {
        if (variable.isEmpty()) {
            call.fail(script_error::LoopVariable);
            return;
        }
        if (!setLoopCounter(store, variable, integerOr0(call.parameter(1))))
            call.run.setSkipMode(skip_mode::Loop);
        return;
    }
    call.run.setLoopReentry(false);
    const int from = integerOr0(call.parameter(1));
    const int to = integerOr0(call.parameter(2));
    // 64 bits, so the step past the end of the 32-bit range cannot overflow.
    const qint64 value = counterValue(store, variable);
    // The bounds are re-read on each pass. Equal bounds take the downward branch, where a counter
    // already at the end ends the loop after one pass.
    if (from < to) {
        if (value < to && setLoopCounter(store, variable, value + 1))
            return;
    } else if (to < value && setLoopCounter(store, variable, value - 1)) {
        return;
    }
    call.run.setSkipMode(skip_mode::Loop);
}

void gotoLineAction(ActionCall& call)
{
    const QString& target = call.parameter(1);
    if (const std::optional<qint32> n = readInteger(target)) {
        // A numeric target is a line number, raised to at least 1. Any other target is a label:
        // the run goes on at the line after it, and findLabel's 0 means no such label.
        call.run.setNextLine(std::max(1, *n));
        return;
    }
    const int label = call.run.script().findLabel(target);
    if (label == 0) {
        call.fail(script_error::NoSuchLabel);
        return;
    }
    call.run.setNextLine(label + 1);
}

void goSubAction(ActionCall& call)
{
    // Runs the subroutine with this run's flags. Beyond Interpreter::kMaxNestedRuns nested runs it
    // fails, with that limit as the error's argument.
    switch (call.services.interpreter->runSubroutine(call.parameter(1), call.run.runFlags())) {
    case SubroutineResult::Ran: break;
    case SubroutineResult::NoSuchLabel: call.fail(script_error::NoSuchSubroutine); break;
    case SubroutineResult::NestedTooDeeply:
        call.fail(script_error::NestedTooDeeply, QString::number(Interpreter::kMaxNestedRuns));
        break;
    }
}

void returnAction(ActionCall& call)
{
    // Return only requests a stop of the current run.
    call.run.requestStop();
}

void mathAction(ActionCall& call)
{
    VariableStore& store = call.variables();
    store.clearLastErrorText();
    // Checked on the raw text, before preparation replaces the references: a syntax error is
    // reported only for expressions without one.
    const bool hasReference = call.raw(1).contains(u'[');
    // Not evaluated while prepared: a missing variable becomes "0" and the
    // evaluator sees the whole expression.
    const QString expression = call.prepare(1, ParameterKind::Number, false).text;
    QString decimalsText, variableText;
    // The number of decimals is read as an integer, 0 when it can't be read.
    const int decimals = integerOr0(call.prepareText(2, ParameterKind::Number, true, decimalsText));
    const QString& variable = call.prepareText(3, ParameterKind::Variable, false, variableText);
    const ExpressionResult result = evaluateExpression(expression, decimals, store.decimalSymbol());
    // The result text is assigned even when the expression has a syntax error.
    store.assignVariable(variable, result.text);
    if (result.status == ExpressionStatus::SyntaxError && !hasReference)
        call.fail(script_error::MathSyntax);
}

void showErrorsAction(ActionCall& call)
{
    const QString& text = call.parameter(1);
    // Only the part before the first '+' is read as a truth word; a word that can't be read turns
    // error display off.
    const qsizetype plus = text.indexOf(u'+');
    const QStringView word = plus < 0 ? QStringView(text) : QStringView(text).left(plus);
    call.variables().setShowErrors(readTruthWord(word).value_or(false));
}

void debugBreakPointAction(ActionCall& call)
{
    InterpreterHost& host = *call.services.host;
    // Break points do nothing unless the host is in a test run mode.
    if (host.testRunMode() == 0)
        return;
    ScriptDebugLink& debug = *call.services.debugger;
    // Without an active debugger link the host shows its own break-point dialog and the run
    // continues.
    if (!debug.isActive()) {
        host.showBreakPointDialog(call.parameter(1));
        return;
    }
    host.scriptsPaused(false);
    const int answer = debug.breakPoint(call.parameter(1), call.run.script().text(), call.run.sourceName(),
                                        call.run.currentLine(), call.run.eventKind());
    host.scriptsPaused(true);
    // Answer 1 stops this run. Answer 3 stops it, aborts all runs and, outside a shutdown event,
    // closes the main window. Any other answer resumes.
    if (answer == 1) {
        call.run.requestStop();
    } else if (answer == 3) {
        call.run.requestStop();
        call.services.interpreter->setAbortAll(true);
        if (call.run.eventKind() != event_kind::Shutdown)
            host.closeMainWindow();
    }
}

}  // namespace

void registerControlFlowActions(HandlerBinder& bind)
{
    // Each name must match a row of the action table exactly; a name that matches none lands in
    // the binder's unmatched list.
    bind("If", ifAction);
    bind("IfEx", ifExAction);
    bind("While", whileAction);
    bind("WhileEx", whileExAction);
    bind("ExitWhile", exitWhileAction);
    bind("Loop", loopAction);
    bind("ExitLoop", exitLoopAction);
    bind("GotoLine", gotoLineAction);
    bind("GoSub", goSubAction);
    bind("Return", returnAction);
    bind("Math", mathAction);
    bind("ShowErrors", showErrorsAction);
    bind("DebugBreakPoint", debugBreakPointAction);
}

}  // namespace tavrin
