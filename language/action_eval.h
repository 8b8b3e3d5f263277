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

    Interpreter& interpreter() const { return m_interpreter; }
    const ParsedScript& script() const { return *m_script; }
    const QString& sourceName() const { return m_sourceName; }
    quint8 runFlags() const { return m_runFlags; }
    quint8 eventKind() const { return m_eventKind; }
    quint8 objectType() const { return m_objectType; }
    int runNumber() const { return m_runNumber; }

    // Line control for the control-flow actions.
    int currentLine() const { return m_currentLine; }
    // Line `n` is the next to run.
    void setNextLine(int n) { m_currentLine = n - 1; }
    void setPendingSkip(int lines) { m_pendingSkip = lines; }
    quint8 skipMode() const { return m_skipMode; }
    void setSkipMode(quint8 mode) { m_skipMode = mode; }
    bool loopReentry() const { return m_loopReentry; }
    void setLoopReentry(bool on) { m_loopReentry = on; }
    void requestStop() { m_stop = true; }
    int errorCode() const { return m_errorCode; }
    void setErrorCode(int code) { m_errorCode = code; }
    const ParsedLine& currentLineData() const { return *m_line; }

    // Reports an interpreter error of the current line (see fail in ActionCall).
    void raiseError(int code, const QString& argument = QString());

private:
    void endSkippedBlock(int& depth);
    void handleKeyword(const ParsedLine& line);
    void handleAction(const ParsedLine& line);
    void dispatch(const ParsedLine& line, const Action& action);
    void report(int status);
    void releaseModal();

    Interpreter& m_interpreter;
    std::shared_ptr<const ParsedScript> m_script;
    QString m_sourceName;
    std::unique_ptr<TVarStringList> m_savedLocals;
    const ParsedLine* m_line;
    quint64 m_generation;
    int m_runNumber;
    int m_currentLine = 0;
    int m_pendingSkip = 0;
    int m_errorCode = 0;
    int m_debugOffDepth = 0;
    int m_ifDepth = 0;
    int m_whileDepth = 0;
    int m_loopDepth = 0;
    int m_modalContribution = 0;
    quint8 m_runFlags;
    quint8 m_eventKind;
    quint8 m_objectType;
    quint8 m_skipMode = skip_mode::Executing;
    bool m_ownsSelf = false;
    bool m_stop = false;
    bool m_loopReentry = false;
    bool m_debugging = false;
    std::array<QString, kMaxParameters> m_parameters;
    std::array<bool, kMaxParameters> m_literal{};
};

}  // namespace tavrin
