// Run ... IsAppRunning: other programs. The actions choose what to start
// (never through a shell, except the command interpreter's own commands),
// keep the run list with its handle variables and watch each program every
// half second on the publication clock; the process host starts, reaps,
// lists and ends processes.
#include "actions/action_families.h"
#include "actions/file_action_services.h"
#include "actions/program_runs.h"
#include "language/action_call.h"
#include "language/action_eval.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "platform/path_resolver.h"
#include "variables/publication_files.h"
#include "variables/variable_store.h"

#include <QtCore/QFileInfo>

namespace tavrin {

namespace {

constexpr int kPollMs = 500;
// How long a program asked to end by CloseApp has before it is ended by
// force.
constexpr int kCloseGraceMs = 3000;

bool hasWord(const QString& options, const char* word)
{
    return options.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// The host path of an existing file or folder for a publication name: as
// given, else in the publication's folder; empty when there is none.
QString locateFile(ActionCall& call, const QString& name)
{
    const FileActionServices& files = *call.services.fileActions;
    const QString resolved = files.resolver ? files.resolver->resolve(name)
        : call.services.files               ? call.services.files->hostPath(name)
                                            : name;
    if (QFileInfo::exists(resolved))
        return QFileInfo(resolved).absoluteFilePath();
    return {};
}

void setHandleVariables(VariableStore& store, const QString& variable, const QString& number, const QString& pid)
{
    store.assignVariable(variable, number);
    // V.WinHandle is left alone: no window handle is known here, and the
    // store reads the name as the read-only system variable [WinHandle].
    store.assignVariable(variable + QStringLiteral(".ProcessHandle"), pid);
    store.assignVariable(variable + QStringLiteral(".ProcessID"), pid);
}

// A watched program ended: it leaves the list, its variables tell its exit
// code, and its exit script runs.
void programEnded(EngineServices& services, int number, int exitCode)
{
    ProgramRuns& runs = *services.programs;
    auto it = runs.runs.find(number);
    if (it == runs.runs.end())
        return;
    WatchedProgram program = std::move(it->second);
    runs.runs.erase(it);
    if (program.poll) {
        program.poll->stop();
        runs.retired.push_back(std::move(program.poll));
    }
    if (!program.variable.isEmpty() && services.variables) {
        setHandleVariables(*services.variables, program.variable, QString(), QString());
        services.variables->assignVariable(program.variable + QStringLiteral(".ExitCode"), QString::number(exitCode));
    }
    if (!program.exitScript.isEmpty() && services.interpreter)
        services.interpreter->runScript(program.exitScript, 0, event_kind::Subroutine, object_type::Publication,
                                        QString());
}

// The handle variable's name without its brackets, for the names with a
// suffix ("P" of "[P]" gives "P.ExitCode").
QString handleName(const QString& variable)
{
    QString name = variable.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2);
    return name;
}

struct StartRequest {
    QString program;
    QString parameters;
    QString options;
    QString exitScript;
    QString variable;
};

void startProgram(ActionCall& call, StartRequest request)
{
    request.variable = handleName(request.variable);
    EngineServices& services = call.services;
    VariableStore& store = call.variables();
    store.clearLastErrorText();
    ProgramRuns& runs = *services.programs;
    runs.retired.clear();
    ProcessHost& processes = *services.processes;
    const QString fileName = PathResolver::fileNamePart(request.program.trimmed().remove(u'"'));

    if (hasWord(request.options, "RunOnce")) {
        const QString wanted = comparableProgramName(fileName);
        for (const auto& [number, program] : runs.runs)
            if (comparableProgramName(program.fileName) == wanted)
                return;
        for (const ProcessEntry& entry : processes.processes())
            if (comparableProgramName(entry.name) == wanted)
                return;
    }

    const ProgramChoice choice = chooseProgram(
        request.program, request.parameters, [&call](const QString& name) { return locateFile(call, name); },
        [&processes](const QString& name) { return processes.findOnSearchPath(name); });
    if (!choice.error.isEmpty()) {
        store.setLastErrorText(choice.error);
        return;
    }
    QString error;
    const std::optional<qint64> pid = processes.start(choice.program, choice.arguments, &error);
    if (!pid) {
        store.setLastErrorText(error);
        return;
    }

    if (hasWord(request.options, "Wait")) {
        TActionEval& run = call.run;
        services.busy->begin();
        services.wait->waitOutside([&] { return processes.exitCode(*pid).has_value() || run.cancelled(); });
        services.busy->end();
        // The exit code is kept where a handle variable was given, as for a
        // watched program.
        if (const auto code = processes.exitCode(*pid); code && !request.variable.isEmpty()) {
            setHandleVariables(store, request.variable, QString(), QString());
            store.assignVariable(request.variable + QStringLiteral(".ExitCode"), QString::number(*code));
        }
        return;
    }
    if (request.variable.isEmpty() && request.exitScript.isEmpty())
        return;  // it runs on unwatched

    const int number = runs.next++;
    WatchedProgram& program = runs.runs[number];
    program.fileName = fileName;
    program.variable = request.variable;
    program.exitScript = request.exitScript;
    program.pid = *pid;
    program.poll = services.clock->createTimer([&services, number, pid = *pid] {
        if (const auto code = services.processes->exitCode(pid))
            programEnded(services, number, *code);
    });
    program.poll->start(kPollMs);
    if (!request.variable.isEmpty()) {
        setHandleVariables(store, request.variable, QString::number(number), QString::number(*pid));
        store.assignVariable(request.variable + QStringLiteral(".ExitCode"), QString());
    }
}

void runAction(ActionCall& call)
{
    startProgram(call, {call.parameter(1), call.parameter(2), call.parameter(3), call.parameter(4), call.parameter(5)});
}

void runInRectangleAction(ActionCall& call)
{
    // Programs run in windows of their own here: placing one inside a page
    // object needs a window host that can take another program's window.
    call.variables().clearLastErrorText();
    call.variables().setLastErrorText(QStringLiteral("Could not identify application's main window."));
}

void executeAddOnAction(ActionCall& call)
{
    const QString title = variableValue(call.variables(), QStringLiteral("PubTitle"));
    startProgram(call,
                 {call.parameter(1), u'\'' + title + QStringLiteral("' ") + call.parameter(2), QStringLiteral("Wait"),
                  QString(), QString()});
}

ApplicationMatch resolve(ActionCall& call, const QString& reference)
{
    ProcessHost& processes = *call.services.processes;
    return resolveApplication(reference, *call.services.programs, [&processes] { return processes.processes(); });
}

void closeAppAction(ActionCall& call)
{
    VariableStore& store = call.variables();
    store.clearLastErrorText();
    const ApplicationMatch match = resolve(call, call.parameter(1));
    if (match.kind == ApplicationMatch::None) {
        store.setLastErrorText(QStringLiteral("Cannot find application."));
        return;
    }
    // Only this user's programs are ended, and first politely.
    if (!match.sameUser || !call.services.processes->terminate(match.pid, kCloseGraceMs))
        store.setLastErrorText(QStringLiteral("Cannot close application."));
}

void isAppRunningAction(ActionCall& call)
{
    const ApplicationMatch match = resolve(call, call.parameter(1));
    bool running = match.kind != ApplicationMatch::None;
    // A watched program that ended since the last look no longer runs.
    if (match.kind == ApplicationMatch::Run && call.services.processes->exitCode(match.pid))
        running = false;
    call.variables().assignVariable(call.parameter(2), running ? QStringLiteral("True") : QStringLiteral("False"));
}

// --- Other programs' windows -------------------------------------------------

std::optional<int> readNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// The main window of the application parameter 1 names; nothing with
// [LastError] set when there is none (or no display to reach it on).
std::optional<quint64> applicationWindow(ActionCall& call)
{
    VariableStore& store = call.variables();
    store.clearLastErrorText();
    WindowHost& windows = *call.services.windows;
    if (!windows.supported()) {
        store.setLastErrorText(QStringLiteral("Controlling other programs' windows is not supported on this display."));
        return std::nullopt;
    }
    const ApplicationMatch match = resolve(call, call.parameter(1));
    if (match.kind == ApplicationMatch::None) {
        store.setLastErrorText(QStringLiteral("Cannot find application."));
        return std::nullopt;
    }
    const std::optional<quint64> window = windows.mainWindow(match.pid);
    if (!window)
        store.setLastErrorText(QStringLiteral("Could not identify application's main window."));
    return window;
}

void setWindowPosAction(ActionCall& call)
{
    const std::optional<quint64> window = applicationWindow(call);
    if (!window)
        return;
    WindowHost& windows = *call.services.windows;
    const std::optional<QRect> current = windows.geometry(*window);
    if (!current) {
        call.variables().setLastErrorText(QStringLiteral("Could not identify application's main window."));
        return;
    }
    // -1 keeps the size, and centres the window in its screen's work area.
    const int left = readNumber(call.parameter(2)).value_or(0);
    const int top = readNumber(call.parameter(3)).value_or(0);
    const int width = readNumber(call.parameter(4)).value_or(0);
    const int height = readNumber(call.parameter(5)).value_or(0);
    QRect frame(QPoint(left, top),
                QSize(width == -1 ? current->width() : width, height == -1 ? current->height() : height));
    const QRect area = windows.workArea(*window);
    if (left == -1)
        frame.moveLeft(area.left() + (area.width() - frame.width()) / 2);
    if (top == -1)
        frame.moveTop(area.top() + (area.height() - frame.height()) / 2);
    windows.setGeometry(*window, frame);
}

void getWindowPosAction(ActionCall& call)
{
    const std::optional<quint64> window = applicationWindow(call);
    if (!window)
        return;
    const std::optional<QRect> frame = call.services.windows->geometry(*window);
    if (!frame) {
        call.variables().setLastErrorText(QStringLiteral("Could not identify application's main window."));
        return;
    }
    VariableStore& store = call.variables();
    store.assignVariable(call.parameter(2), QString::number(frame->left()));
    store.assignVariable(call.parameter(3), QString::number(frame->top()));
    store.assignVariable(call.parameter(4), QString::number(frame->width()));
    store.assignVariable(call.parameter(5), QString::number(frame->height()));
}

void bringAppToFrontAction(ActionCall& call)
{
    if (const auto window = applicationWindow(call))
        call.services.windows->raise(*window);
}

void sendAppToBackAction(ActionCall& call)
{
    if (const auto window = applicationWindow(call))
        call.services.windows->lower(*window);
}

void setAppInput(ActionCall& call, bool enabled)
{
    if (const auto window = applicationWindow(call);
        window && !call.services.windows->setInputEnabled(*window, enabled))
        call.variables().setLastErrorText(
            QStringLiteral("Switching another program's input is not supported on this display."));
}

void enableAppAction(ActionCall& call)
{
    setAppInput(call, true);
}

void disableAppAction(ActionCall& call)
{
    setAppInput(call, false);
}

}  // namespace

void registerProgramActions(HandlerBinder& bind)
{
    bind("Run", runAction);
    bind("DOSCommand", runAction);
    bind("RunInRectangle", runInRectangleAction);
    bind("ExecuteAddOn", executeAddOnAction);
    bind("CloseApp", closeAppAction);
    bind("IsAppRunning", isAppRunningAction);
    bind("SetWindowPos", setWindowPosAction);
    bind("GetWindowPos", getWindowPosAction);
    bind("BringAppToFront", bringAppToFrontAction);
    bind("SendAppToBack", sendAppToBackAction);
    bind("EnableApp", enableAppAction);
    bind("DisableApp", disableAppAction);
}

}  // namespace tavrin
