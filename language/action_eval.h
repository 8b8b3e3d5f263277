#pragma once
// One script run: created with a script, run from its first line to its end,
// destroyed. It walks the lines, keeps the block and skip state, checks and
// prepares parameters, and dispatches each action to its handler. Runs nest
// (GoSub, Call, events delivered between lines); the destructor undoes what
// the constructor did, also when a handler's exception unwinds the run.
#include <QtCore/QString>

#include <array>
#include <memory>

#include "language/parsed_script.h"
#include "variables/variable_list.h"

namespace tavrin {

class Interpreter;
struct ActionCall;

namespace skip_mode {
constexpr quint8 Executing = 0;
constexpr quint8 IfFalse = 1;
constexpr quint8 Else = 2;
constexpr quint8 While = 3;
constexpr quint8 Loop = 4;
}  // namespace skip_mode

// Where a script error happened, as the author's console names it:
// 'page "Intro", the script of object "Next", line 3'.
QString scriptErrorPlace(const QString& page, quint8 eventKind, const QString& source, int line);

class TActionEval {
public:
    TActionEval(Interpreter& interpreter, std::shared_ptr<const ParsedScript> script, quint8 runFlags, quint8 eventKind,
                quint8 objectType, const QString& sourceName);
    ~TActionEval();
    TActionEval(const TActionEval&) = delete;
    TActionEval& operator=(const TActionEval&) = delete;

    // Runs the lines until the end, Return, an error, abort-all or a new
    // generation.
    void execute();

    Interpreter& interpreter() const { return interpreter_; }
    const ParsedScript& script() const { return *script_; }
    const QString& sourceName() const { return sourceName_; }
    quint8 runFlags() const { return runFlags_; }
    quint8 eventKind() const { return eventKind_; }
    quint8 objectType() const { return objectType_; }
    int runNumber() const { return runNumber_; }

    // Line control for the control-flow actions.
    int currentLine() const { return currentLine_; }
    // Line `n` is the next to run.
    void setNextLine(int n) { currentLine_ = n - 1; }
    void setPendingSkip(int lines) { pendingSkip_ = lines; }
    quint8 skipMode() const { return skipMode_; }
    void setSkipMode(quint8 mode) { skipMode_ = mode; }
    bool loopReentry() const { return loopReentry_; }
    void setLoopReentry(bool on) { loopReentry_ = on; }
    void requestStop() { stop_ = true; }
    int errorCode() const { return errorCode_; }
    void setErrorCode(int code) { errorCode_ = code; }
    const ParsedLine& currentLineData() const { return *line_; }

    // Suspend: this run's share of the modal-run count, raised by one or
    // lowered by one (never below 0, nor the count).
    void raiseModal();
    void lowerModal();
    // Abort-all is set or a new generation began: a waiting action stops.
    bool cancelled() const;

    // Reports an interpreter error of the current line (see fail in ActionCall).
    void raiseError(int code, const QString& argument = QString());

private:
    void endSkippedBlock(int& depth);
    void handleKeyword(const ParsedLine& line);
    void handleAction(const ParsedLine& line);
    void dispatch(const ParsedLine& line, const Action& action);
    void report(int status);
    void releaseModal();

    Interpreter& interpreter_;
    std::shared_ptr<const ParsedScript> script_;
    QString sourceName_;
    std::unique_ptr<TVarStringList> savedLocals_;
    const ParsedLine* line_;
    quint64 generation_;
    int runNumber_;
    int currentLine_ = 0;
    int pendingSkip_ = 0;
    int errorCode_ = 0;
    int debugOffDepth_ = 0;
    int ifDepth_ = 0;
    int whileDepth_ = 0;
    int loopDepth_ = 0;
    int modalContribution_ = 0;
    quint8 runFlags_;
    quint8 eventKind_;
    quint8 objectType_;
    quint8 skipMode_ = skip_mode::Executing;
    bool ownsSelf_ = false;
    bool stop_ = false;
    bool loopReentry_ = false;
    bool debugging_ = false;
    // The prepared parameters: each points at the line's own text (a
    // parameter that prepares as written, or a plain variable name) or at
    // its slot in owned_; no text is copied for those.
    std::array<const QString*, kMaxParameters> parameters_{};
    std::array<QString, kMaxParameters> owned_;
    std::array<bool, kMaxParameters> literal_{};
};

}  // namespace tavrin
