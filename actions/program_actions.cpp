// Run ... DisableApp: other programs and their windows. The actions choose
// what to start (never through a shell, except the command interpreter's own
// commands), keep the run list with its handle variables and watch each
// program every half second on the publication clock; the process host
// starts, reaps, lists and ends processes; the window host finds, moves,
// types into and drops on their windows; the keyboard host types into our
// own window.
#include "actions/action_families.h"
#include "actions/file_action_services.h"
#include "actions/object_lookup.h"
#include "actions/program_runs.h"
#include "language/action_call.h"
#include "language/action_eval.h"
#include "language/interpreter.h"
#include "language/interpreter_errors.h"
#include "language/script_kinds.h"
#include "platform/path_resolver.h"
#include "variables/publication_files.h"
#include "variables/variable_store.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>

namespace tavrin {

namespace {

constexpr int kPollMs = 500;
// How long a program asked to end by CloseApp has before it is ended by
// force.
constexpr int kCloseGraceMs = 3000;
// How long a program started for SendKeys, SendMenuCommand or DropFile (or
// with "LoadComplete") has to show its window.
constexpr int kReadyMs = 10000;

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
    store.assignVariable(variable + QStringLiteral(".ProcessHandle"), pid);
    store.assignVariable(variable + QStringLiteral(".ProcessID"), pid);
}

void setWindowVariable(VariableStore& store, const QString& variable, std::optional<quint64> window)
{
    store.assignVariable(variable + QStringLiteral(".WinHandle"), window ? QString::number(*window) : QString());
}

// The program's main window, looked for until it shows (or `ms` pass, or
// the program ends, or the run is cancelled), events running meanwhile.
std::optional<quint64> waitForWindow(ActionCall& call, qint64 pid, int ms)
{
    WindowHost& windows = *call.services.windows;
    if (!windows.supported())
        return std::nullopt;
    std::optional<quint64> window;
    QElapsedTimer waited;
    waited.start();
    TActionEval& run = call.run;
    ProcessHost& processes = *call.services.processes;
    call.services.wait->waitOutside([&] {
        window = windows.mainWindow(pid);
        return window || waited.elapsed() >= ms || processes.exitCode(pid).has_value() || run.cancelled();
    });
    return window;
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
        setWindowVariable(*services.variables, program.variable, std::nullopt);
        services.variables->assignVariable(program.variable + QStringLiteral(".ExitCode"), QString::number(exitCode));
    }
    if (!program.objectName.isEmpty())
        if (const auto object = services.objects->find(program.objectName))
            object->releaseProgramWindow();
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
    QString objectName;  // RunInRectangle: the object the window goes into
};

// Starts the program; `started` gets its process id.
void startProgram(ActionCall& call, StartRequest request, qint64* started = nullptr)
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
        // Already running: it is shown instead.
        const QString wanted = comparableProgramName(fileName);
        auto show = [&services](qint64 pid) {
            if (!services.windows->supported())
                return;
            if (const auto window = services.windows->mainWindow(pid))
                services.windows->raise(*window);
        };
        for (const auto& [number, program] : runs.runs)
            if (comparableProgramName(program.fileName) == wanted)
                return show(program.pid);
        for (const ProcessEntry& entry : processes.processes())
            if (comparableProgramName(entry.name) == wanted)
                return show(entry.pid);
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
    if (started)
        *started = *pid;
    // "LoadComplete" (and a window to place in an object): the script goes
    // on when the program's window shows.
    std::optional<quint64> window;
    if (hasWord(request.options, "LoadComplete") || !request.objectName.isEmpty())
        window = waitForWindow(call, *pid, kReadyMs);
    if (!request.objectName.isEmpty()) {
        const auto object = services.objects->find(request.objectName);
        QString why;
        if (!window)
            why = QStringLiteral("Could not identify application's main window.");
        else if (!object || !object->hostProgramWindow(*window))
            why =
                QStringLiteral("The program's window cannot be placed in %1 on this display.").arg(request.objectName);
        if (!why.isEmpty()) {
            // The start counts as failed: the program does not stay behind
            // as a window of its own.
            processes.terminate(*pid, kCloseGraceMs);
            store.setLastErrorText(why);
            return;
        }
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
            setWindowVariable(store, request.variable, std::nullopt);
            store.assignVariable(request.variable + QStringLiteral(".ExitCode"), QString::number(*code));
        }
        if (!request.objectName.isEmpty()) {
            // The object is empty again; a program the wait gave up on (the
            // publication closing) is ended with it.
            if (!processes.exitCode(*pid))
                processes.terminate(*pid, kCloseGraceMs);
            if (const auto object = services.objects->find(request.objectName))
                object->releaseProgramWindow();
        }
        return;
    }
    if (request.variable.isEmpty() && request.exitScript.isEmpty() && request.objectName.isEmpty())
        return;  // it runs on unwatched

    const int number = runs.next++;
    WatchedProgram& program = runs.runs[number];
    program.fileName = fileName;
    program.variable = request.variable;
    program.exitScript = request.exitScript;
    program.objectName = request.objectName;
    program.pid = *pid;
    if (!window && services.windows->supported())
        window = services.windows->mainWindow(*pid);
    program.window = window.value_or(0);
    program.poll = services.clock->createTimer([&services, number, pid = *pid] {
        if (const auto code = services.processes->exitCode(pid)) {
            programEnded(services, number, *code);
            return;
        }
        // A window that shows after the start is written when it is seen.
        auto it = services.programs->runs.find(number);
        if (it == services.programs->runs.end() || it->second.window || !services.windows->supported())
            return;
        if (const auto shown = services.windows->mainWindow(pid)) {
            it->second.window = *shown;
            if (!it->second.variable.isEmpty() && services.variables)
                setWindowVariable(*services.variables, it->second.variable, shown);
        }
    });
    program.poll->start(kPollMs);
    if (!request.variable.isEmpty()) {
        setHandleVariables(store, request.variable, QString::number(number), QString::number(*pid));
        setWindowVariable(store, request.variable, window);
        store.assignVariable(request.variable + QStringLiteral(".ExitCode"), QString());
    }
}

void runAction(ActionCall& call)
{
    startProgram(
        call,
        {call.parameter(1), call.parameter(2), call.parameter(3), call.parameter(4), call.parameter(5), QString()});
}

void runInRectangleAction(ActionCall& call)
{
    VariableStore& store = call.variables();
    store.clearLastErrorText();
    const QString objectName = call.parameter(1).trimmed();
    for (const auto& [number, program] : call.services.programs->runs) {
        if (program.objectName.compare(objectName, Qt::CaseInsensitive) == 0) {
            store.setLastErrorText(QStringLiteral("An application is already attached to %1.").arg(objectName));
            return;
        }
    }
    if (!findObject(call, objectName))
        return;
    if (!call.services.windows->supported()) {
        // The rectangle stays empty; nothing is started.
        store.setLastErrorText(QStringLiteral("Programs cannot be placed in a page object on this display."));
        return;
    }
    startProgram(
        call,
        {call.parameter(2), call.parameter(3), call.parameter(4), call.parameter(5), call.parameter(6), objectName});
}

void executeAddOnAction(ActionCall& call)
{
    const QString title = variableValue(call.variables(), QStringLiteral("PubTitle"));
    startProgram(call,
                 {call.parameter(1), u'\'' + title + QStringLiteral("' ") + call.parameter(2), QStringLiteral("Wait"),
                  QString(), QString(), QString()});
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
    if (hasWord(call.parameter(2), "RequestClose")) {
        // Asked, not ended: through its main window's close box.
        WindowHost& windows = *call.services.windows;
        const std::optional<quint64> window = windows.supported() ? windows.mainWindow(match.pid) : std::nullopt;
        if (!window) {
            store.setLastErrorText(QStringLiteral("Could not identify application's main window."));
            return;
        }
        if (match.kind != ApplicationMatch::Run)
            windows.raise(*window);
        if (!windows.requestClose(*window))
            store.setLastErrorText(QStringLiteral("The application cannot be asked to close."));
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

constexpr auto kNoWindowControl = "Controlling other programs' windows is not supported on this display.";

// The main window of the application `reference` names: a program of the
// run list or the process list, else a window with that title or class;
// with `start` (SendKeys, SendMenuCommand, DropFile) a program that is not
// running is started and its window waited for. Nothing, with [LastError]
// set, when there is none (or no display to reach it on).
std::optional<quint64> applicationWindow(ActionCall& call, const QString& reference, bool start = false)
{
    VariableStore& store = call.variables();
    store.clearLastErrorText();
    WindowHost& windows = *call.services.windows;
    if (!windows.supported()) {
        store.setLastErrorText(QString::fromUtf8(kNoWindowControl));
        return std::nullopt;
    }
    const ApplicationMatch match = resolve(call, reference);
    if (match.kind == ApplicationMatch::None) {
        if (const auto titled = windows.findWindow(reference.trimmed()))
            return titled;
        qint64 pid = 0;
        if (start && !reference.trimmed().isEmpty()) {
            startProgram(call, {reference, QString(), QString(), QString(), QString(), QString()}, &pid);
            if (pid != 0) {
                store.clearLastErrorText();
                if (const auto window = waitForWindow(call, pid, kReadyMs))
                    return window;
                store.setLastErrorText(QStringLiteral("Could not identify application's main window."));
                return std::nullopt;
            }
        }
        store.setLastErrorText(QStringLiteral("Cannot find application."));
        return std::nullopt;
    }
    std::optional<quint64> window = windows.mainWindow(match.pid);
    // A program's window placed in one of our objects is no top-level window
    // any more: the one seen at the start serves.
    if (!window && match.kind == ApplicationMatch::Run) {
        const auto it = call.services.programs->runs.find(match.run);
        if (it != call.services.programs->runs.end() && it->second.window && windows.geometry(it->second.window))
            window = it->second.window;
    }
    if (!window)
        store.setLastErrorText(QStringLiteral("Could not identify application's main window."));
    return window;
}

std::optional<quint64> applicationWindow(ActionCall& call)
{
    return applicationWindow(call, call.parameter(1));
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

void sendKeysAction(ActionCall& call)
{
    QString error;
    const auto strokes = parseKeyText(call.parameter(2), &error);
    if (!strokes) {
        call.fail(error.startsWith(QLatin1String("Missing")) ? script_error::MissingBrace : script_error::InvalidKey);
        return;
    }
    VariableStore& store = call.variables();
    if (call.parameter(1).trimmed().isEmpty()) {
        // This publication's own window.
        store.clearLastErrorText();
        if (!call.services.keyboard->typeKeys(*strokes))
            store.setLastErrorText(QStringLiteral("There is no window to send the keys to."));
        return;
    }
    const auto window = applicationWindow(call, call.parameter(1), true);
    if (!window)
        return;
    if (!call.services.windows->sendKeys(*window, *strokes, &error))
        store.setLastErrorText(error);
}

void sendMenuCommandAction(ActionCall& call)
{
    // The menus of programs here are drawn by the programs themselves: the
    // display server knows nothing of them, so no item can be chosen from
    // outside.
    if (!applicationWindow(call, call.parameter(1), true))
        return;
    call.variables().setLastErrorText(
        QStringLiteral("Choosing another program's menu items is not supported on this display."));
}

void dropFileAction(ActionCall& call)
{
    const auto window = applicationWindow(call, call.parameter(1), true);
    if (!window)
        return;
    WindowHost& windows = *call.services.windows;
    VariableStore& store = call.variables();
    if (!windows.acceptsDrops(*window)) {
        store.setLastErrorText(QStringLiteral("Application does not accept dropped files."));
        return;
    }
    QStringList files;
    for (const QString& item : call.parameter(2).split(u'|', Qt::SkipEmptyParts)) {
        const QString found = locateFile(call, item.trimmed());
        files << (found.isEmpty() ? item.trimmed() : found);
    }
    QString error;
    if (!windows.dropFiles(*window, files, &error))
        store.setLastErrorText(error);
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
    bind("SendKeys", sendKeysAction);
    bind("SendMenuCommand", sendMenuCommandAction);
    bind("DropFile", dropFileAction);
}

}  // namespace tavrin
