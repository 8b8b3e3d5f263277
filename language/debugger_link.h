#pragma once
// The debugger link of a test run: loads the debugger library (the C
// interface of include/tavrin/debugger.h), hands it the runtime's callbacks,
// and turns the interpreter's and the variable store's reports into its
// calls. Inactive (and silent) unless Debug_Start succeeded.
#include <QtCore/QString>

#include "hosts/interpreter_host.h"
#include "tavrin/debugger.h"
#include "variables/variable_events.h"

namespace tavrin {

class Interpreter;

class DebuggerLink final : public ScriptDebugLink, public VariableDebugLink {
public:
    explicit DebuggerLink(Interpreter& interpreter);
    ~DebuggerLink() override;
    DebuggerLink(const DebuggerLink&) = delete;
    DebuggerLink& operator=(const DebuggerLink&) = delete;

    static constexpr const char* kDefaultLibraryName = "libtvdebug.so";
    // The library a test run loads: the debug argument names the library
    // file or the folder holding libtvdebug.so; without one it is
    // libtvdebug.so in `programFolder`. Always an absolute path.
    static QString libraryPath(const QString& debugArgument, const QString& programFolder);

    // Loads `path` and calls Debug_Start; false (with what went wrong in
    // `why`) when the library cannot be loaded, has no Debug_Start, or
    // Debug_Start refused. The runtime then ends with "Unable to initialize
    // debugger.".
    bool start(const QString& path, quint64 applicationWindow, quint64 mainWindow, quint8 testRun,
               QString* why = nullptr);
    // Debug_Stop, then the library is unloaded.
    void stop();

    // ScriptDebugLink and VariableDebugLink
    bool isActive() const override { return active_; }
    void resetView() override;
    void runStarted(int runNumber, const QString& script, const QString& source, int objectType,
                    int eventKind) override;
    void lineReport(int runNumber, int line, const QString& text, int status) override;
    int scriptError(const QString& message, const QString& script, const QString& source, int line,
                    int eventKind) override;
    int breakPoint(const QString& message, const QString& script, const QString& source, int line,
                   int eventKind) override;
    void windowMessage(int code, qint64 value) override;
    void variableAdded(const QString& name, const QString& value) override;
    void variableUpdated(const QString& name, const QString& value) override;
    void variableDeleted(const QString& name) override;
    void variablesCleared() override;
    void errorMessage(const QString& text) override;

private:
    friend struct DebuggerCallbacks;
    struct Exports {
        decltype(&Debug_Start) start = nullptr;
        decltype(&Debug_ActionStart) actionStart = nullptr;
        decltype(&Debug_AddAction) addAction = nullptr;
        decltype(&Debug_ActionComplete) actionComplete = nullptr;
        decltype(&Debug_SetVar) setVar = nullptr;
        decltype(&Debug_Message) message = nullptr;
        decltype(&Debug_ErrorReport) errorReport = nullptr;
        decltype(&Debug_Stop) stop = nullptr;
    };
    void reportVariable(int operation, const QString& name, const QString& value);
    int report(const QString& message, const QString& script, const QString& source, int line, int eventKind,
               bool breakPoint);

    Interpreter& interpreter_;
    void* library_ = nullptr;  // dlopen's handle
    Exports exports_;
    TvDebugCallbacks callbacks_{};
    bool active_ = false;
};

}  // namespace tavrin
