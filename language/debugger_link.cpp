/*
 * Loads a debugger library at run time and connects it in both directions. Looked-up exports
 * receive reports of runs, lines, variables, errors and messages. A callback table gives the
 * library command names, interface answers, script runs and variable access. Each report is
 * dropped unless start succeeded and the matching export exists. Stop and the destructor unload
 * the library. The callbacks reach the interpreter through this link, stored as the table's
 * context, so the link must outlive the library's use of them.
 */
#include "language/debugger_link.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "language/extension_requests.h"
#include "language/interpreter.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

DebuggerLink* linkOf(void* context)
{
    return static_cast<DebuggerLink*>(context);
}

char typeLetter(VarType type)
{
    // Indexed by the numeric value of VarType; any value outside these seven gives 'U', as does an
    // entry without type information.
    static const char letters[] = {'U', 'S', 'I', 'C', 'P', 'B', 'D'};
    const int index = int(type);
    return index >= 0 && index < int(sizeof letters) ? letters[index] : 'U';
}

}  // namespace

// The callbacks reach the runtime through the link (their context).
struct DebuggerCallbacks {
    static Interpreter& interpreter(void* context);
    static void listCommandNames(void* context, void (*emitName)(void*, const char*), void* user)
    {
        if (!emitName)
            return;
        // Each name's UTF-8 copy lives only for the one emitName call, so the pointer the library
        // receives is invalid once the callback returns.
        for (const QString& name : interpreter(context).registry().listCommandNames())
            emitName(user, name.toUtf8().constData());
    }
    static int interfaceAccess(void* context, int32_t code, const char* argument, char** result)
    {
        // Cleared first so a request without an answer never leaves the caller holding an old
        // pointer.
        if (result)
            *result = nullptr;
        const std::optional<QString> answer =
            answerInterfaceRequest(interpreter(context).services(), code, fromLibraryText(argument));
        // Returns 0 when there is no answer or nowhere to store it, and 1 only when the text was
        // made; freeText releases such text with std::free.
        if (!answer || !result)
            return 0;
        *result = newLibraryText(*answer);
        return *result ? 1 : 0;
    }
    static void runScript(void* context, const char* script)
    {
        Interpreter& i = interpreter(context);
        const QString text = fromLibraryText(script);
        // The text runs as a plug-in script inside the interpreter's guarded call, so a script
        // started by the debugger goes through the same guard as other runs.
        i.guarded([&] { i.runPluginScript(text); });
    }
    static void setVariable(void* context, const char* name, const char* value)
    {
        interpreter(context).variables().assignVariable(fromLibraryText(name), fromLibraryText(value));
    }
    static char* getVariable(void* context, const char* name)
    {
        // An undefined name yields empty text; the returned text is for the library to hand back
        // through free_text.
        return newLibraryText(variableValue(interpreter(context).variables(), fromLibraryText(name)));
    }
    static void freeText(void*, char* text) { std::free(text); }
};

DebuggerLink::DebuggerLink(Interpreter& interpreter) : interpreter_(interpreter)
{
    // The version and size let the library tell which fields of the table it can rely on; the
    // context set next is what every static callback casts back to this link.
    callbacks_.version = TV_DEBUGGER_INTERFACE_VERSION;
    callbacks_.size = sizeof(TvDebugCallbacks);
    callbacks_.context = this;
    callbacks_.list_command_names = &DebuggerCallbacks::listCommandNames;
    callbacks_.interface_access = &DebuggerCallbacks::interfaceAccess;
    callbacks_.run_script = &DebuggerCallbacks::runScript;
    callbacks_.set_variable = &DebuggerCallbacks::setVariable;
    callbacks_.get_variable = &DebuggerCallbacks::getVariable;
    callbacks_.free_text = &DebuggerCallbacks::freeText;
}

DebuggerLink::~DebuggerLink()
{
    stop();
}

Interpreter& DebuggerCallbacks::interpreter(void* context)
{
    return linkOf(context)->interpreter_;
}

QString DebuggerLink::libraryPath(const QString& debugArgument, const QString& programFolder)
{
    // An empty argument gives the default library in the program folder. A folder gives the
    // default library inside that folder. Any other argument is taken as the library's own path,
    // made absolute against the current folder.
    const QString argument = debugArgument.trimmed();
    if (argument.isEmpty())
        return QDir(programFolder).absoluteFilePath(QString::fromLatin1(kDefaultLibraryName));
    const QFileInfo info(argument);
    if (info.isDir())
        return QDir(info.absoluteFilePath()).absoluteFilePath(QString::fromLatin1(kDefaultLibraryName));
    return info.absoluteFilePath();
}

bool DebuggerLink::start(const QString& path, quint64 applicationWindow, quint64 mainWindow, quint8 testRun,
                         QString* why)
{
    // Any earlier library is stopped and unloaded first, so a link holds at most one library at a
    // time.
    stop();
    // Records the reason, unloads whatever was opened and clears every looked-up entry point, so a
    // failed start leaves the link inactive with no library loaded.
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        if (library_)
            dlclose(library_);
        library_ = nullptr;
        exports_ = Exports();
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("%1: no such file").arg(path));
    // By its absolute path: the library is found without changing the
    // process's current folder, and the libraries it needs through its own
    // run path.
    library_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* error = dlerror();
        // The loader's own error text is used when there is one; otherwise the path serves as the
        // reason.
        return fail(error ? QString::fromLocal8Bit(error) : path);
    }
    auto look = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library_, name));
    };
    look(exports_.start, "Debug_Start");
    // Debug_Start is the only required export; the others may be missing, and each report checks
    // its own pointer before calling.
    if (!exports_.start)
        return fail(QStringLiteral("%1 has no Debug_Start").arg(path));
    look(exports_.actionStart, "Debug_ActionStart");
    look(exports_.addAction, "Debug_AddAction");
    look(exports_.actionComplete, "Debug_ActionComplete");
    look(exports_.setVar, "Debug_SetVar");
    look(exports_.message, "Debug_Message");
    look(exports_.errorReport, "Debug_ErrorReport");
    look(exports_.stop, "Debug_Stop");
    // The window values are passed as integers together with the callback table; a zero result
    // refuses the link and unloads the library.
    if (!exports_.start(uintptr_t(applicationWindow), uintptr_t(mainWindow), testRun, &callbacks_))
        return fail(QStringLiteral("Debug_Start of %1 refused").arg(path));
    // Set only after Debug_Start accepted, so nothing is reported to a library that has not
    // started.
    active_ = true;
    return true;
}

void DebuggerLink::stop()
{
    // Debug_Stop is called only for a started library. The exports are cleared before dlclose, so
    // no pointer into an unloaded library remains.
    if (active_ && exports_.stop)
        exports_.stop();
    active_ = false;
    exports_ = Exports();
    if (library_)
        dlclose(library_);
    library_ = nullptr;
}

void DebuggerLink::resetView()
{
    if (active_ && exports_.addAction)
        exports_.addAction(1, "", TV_LINE_NEW_OUTER_RUN);
}

void DebuggerLink::runStarted(int runNumber, const QString&, const QString& source, int objectType, int eventKind)
{
    if (active_ && exports_.actionStart)
        exports_.actionStart(runNumber, source.toUtf8().constData(), objectType, quint8(eventKind));
}

void DebuggerLink::lineReport(int runNumber, int, const QString& text, int status)
{
    if (!active_)
        return;
    // A completed status sends only the run number. Every other status sends the line's text with
    // a code: skipped, comment or label, or executed for anything else.
    if (status == line_status::Completed) {
        if (exports_.actionComplete)
            exports_.actionComplete(intptr_t(runNumber));
        return;
    }
    const int code = status == line_status::Skipped ? TV_LINE_SKIPPED
        : status == line_status::CommentOrLabel     ? TV_LINE_COMMENT
                                                    : TV_LINE_EXECUTED;
    if (exports_.addAction)
        exports_.addAction(runNumber, text.toUtf8().constData(), code);
}

int DebuggerLink::report(const QString& message, const QString& script, const QString& source, int line,
                         int eventKind, bool breakPoint)
{
    // Without an error report the debugger cannot answer: an error stops the
    // run as it would without a debugger, a breakpoint goes on.
    if (!active_ || !exports_.errorReport)
        return breakPoint ? TV_ANSWER_CONTINUE : TV_ANSWER_STOP_RUN;
    // The debugger's answer is returned as is, and the fourth argument marks a breakpoint with 1.
    return exports_.errorReport(script.toUtf8().constData(), message.toUtf8().constData(),
                                source.toUtf8().constData(), breakPoint ? 1 : 0, line, quint8(eventKind));
}

int DebuggerLink::scriptError(const QString& message, const QString& script, const QString& source, int line,
                              int eventKind)
{
    return report(message, script, source, line, eventKind, false);
}

int DebuggerLink::breakPoint(const QString& message, const QString& script, const QString& source, int line,
                             int eventKind)
{
    return report(message, script, source, line, eventKind, true);
}

void DebuggerLink::windowMessage(int code, qint64 value)
{
    if (active_ && exports_.message)
        exports_.message(code, intptr_t(value));
}

void DebuggerLink::reportVariable(int operation, const QString& name, const QString& value)
{
    if (!active_ || !exports_.setVar)
        return;
    const VariableStore& store = interpreter_.variables();
    // The active local scope is searched first, so a local hides a global of the same name. The 1
    // or 0 passed on tells the debugger which scope matched. An unknown name or an entry without
    // type information is reported as 'U'.
    const VariableEntry* local = store.locals() ? store.locals()->find(name) : nullptr;
    const VariableEntry* entry = local ? local : store.globals().find(name);
    const char letter = entry && entry->info ? typeLetter(entry->info->type) : 'U';
    exports_.setVar(operation, name.toUtf8().constData(), value.toUtf8().constData(), local ? 1 : 0, letter);
}

void DebuggerLink::variableAdded(const QString& name, const QString& value)
{
    reportVariable(TV_VAR_ADDED, name, value);
}

void DebuggerLink::variableUpdated(const QString& name, const QString& value)
{
    reportVariable(TV_VAR_CHANGED, name, value);
}

void DebuggerLink::variableDeleted(const QString& name)
{
    reportVariable(TV_VAR_DELETED, name, QString());
}

void DebuggerLink::variablesCleared()
{
    reportVariable(TV_VAR_ALL_CLEARED, QString(), QString());
}

void DebuggerLink::errorMessage(const QString& text)
{
    if (active_ && exports_.addAction)
        exports_.addAction(interpreter_.activeRunCount(), text.toUtf8().constData(), TV_LINE_MESSAGE);
}

}  // namespace tavrin
