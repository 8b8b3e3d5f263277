// Delay ... ClickMouse: waiting, holding back input, random numbers, date
// conversion, system values, the program's icons and the mouse pointer. The
// waits run on the publication clock through the script-wait host, so the
// headless driver plays them on virtual time.
#include <QtCore/QFile>

#include <algorithm>
#include <limits>

#include "actions/action_families.h"
#include "actions/embedded_files.h"
#include "actions/file_action_services.h"
#include "actions/utility_functions.h"
#include "language/action_call.h"
#include "language/action_eval.h"
#include "language/interpreter.h"
#include "platform/path_resolver.h"
#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "variables/variable_types.h"

namespace tavrin {

namespace {

// Reads through readInteger, which takes a plain decimal 64-bit value, not parseInteger's "$"/"0x"
// and 32-bit rules. Any other text gives 0.
qint64 integerOrZero(const QString& text)
{
    return readInteger(text).value_or(0);
}

// Saturates instead of wrapping: 5000000000 becomes 2147483647, so an oversized delay or
// coordinate stays at the int limit.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void delayAction(ActionCall& call)
{
    // A delay that is not an integer reads as 0 and so returns at once.
    const qint64 ms = integerOrZero(call.parameter(1));
    if (ms == 0)
        return;
    TActionEval& run = call.run;
    // Both wait forms end early when the running script is cancelled.
    const auto stopped = [&run] { return run.cancelled(); };
    if (ms < 0) {
        // The busy form: nothing of the publication reacts meanwhile.
        call.services.wait->busyWait(clampToInt(-ms), stopped);
        return;
    }
    bool fired = false;
    // The timer's callback only sets `fired`; the wait below checks that flag together with
    // cancellation.
    std::unique_ptr<ClockTimer> timer = call.services.clock->createTimer([&fired] { fired = true; });
    timer->start(clampToInt(ms));
    // A Suspend or a run-now script in force keeps the user's input out.
    const bool holdInput = run.interpreter().modalRunCount() > 0;
    call.services.wait->waitUntil([&] { return fired || stopped(); }, holdInput);
    // The timer is stopped before `fired`, which its callback refers to, goes out of scope,
    // including when the wait ended through cancellation.
    timer->stop();
}

void suspendAction(ActionCall& call)
{
    const QString text = call.parameter(1);
    // Only the text before the first "+" is the on/off word. A word that does not read as a truth
    // value counts as off.
    const QString switchWord = text.section(u'+', 0, 0).trimmed();
    if (readTruthWord(switchWord).value_or(false)) {
        call.run.raiseModal();
        return;
    }
    call.run.lowerModal();
    // The input hold ends only when the last modal level has been lowered. "NOBUFFER" anywhere in
    // the parameter, in any case, is passed on to endInputHold.
    if (call.run.interpreter().modalRunCount() == 0)
        call.services.wait->endInputHold(text.contains(QLatin1String("NOBUFFER"), Qt::CaseInsensitive));
}

void randomAction(ActionCall& call)
{
    // A maximum that is not an integer reads as 0. Otherwise the generator's bound is the maximum
    // plus 1, so a maximum of 6 passes 7.
    const qint64 n = integerOrZero(call.parameter(1));
    // The range of a maximum below 0 is empty: 0, as for 0.
    const quint64 value = n > 0 ? call.services.random->below(quint64(n) + 1) : 0;
    call.variables().assignVariable(call.parameter(2), QString::number(value));
}

void dateToNumAction(ActionCall& call)
{
    const SystemVariables& system = call.variables().system();
    call.variables().assignVariable(
        call.parameter(3),
        dateToNumberText(call.parameter(1), call.parameter(2), system.dateSettings(), system.now().date()));
}

void numToDateAction(ActionCall& call)
{
    call.variables().assignVariable(call.parameter(3),
                                    numberToDateText(integerOrZero(call.parameter(1)), call.parameter(2),
                                                     call.variables().system().dateSettings()));
}

void systemInfoAction(ActionCall& call)
{
    const QString name = call.parameter(1);
    QString value;
    // A name holding "%" is always answered from the environment, with an empty value when the
    // variable is unset. Any other name is bracketed and substituted by value as a variable.
    if (const std::optional<QString> environment = environmentValue(name))
        value = *environment;
    else
        value = substituteVariables(call.variables(), bracketedName(name), SubstitutionMode::Value);
    call.variables().assignVariable(call.parameter(2), value);
}

// The icon file's bytes: the embedded member, else the file on disk.
std::optional<QByteArray> iconData(ActionCall& call, const QString& name, QString* error)
{
    FileActionServices& files = *call.services.fileActions;
    if (files.embedded) {
        QString ignored;
        // Tried first under the full name, then under its file-name part alone. An embedded
        // member's errors are ignored, and an empty member counts as missing.
        for (const QString& member : {name, PathResolver::fileNamePart(name)})
            if (auto data = files.embedded->memberData(member, &ignored); data && !data->isEmpty())
                return data;
    }
    // Without an embedded member, the name goes through the file resolver, else the publication's
    // host path, else it is opened as given.
    const QString path = files.resolver ? files.resolver->resolve(name)
        : call.services.files           ? call.services.files->hostPath(name)
                                        : name;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

void loadIconAction(ActionCall& call)
{
    call.variables().clearLastErrorText();
    IconHost& icons = *call.services.icons;
    const bool tray = call.parameter(2).trimmed().compare(QLatin1String("TRAYICON"), Qt::CaseInsensitive) == 0;
    // A tray-icon request when no tray icon exists does nothing, and [LastError] stays cleared.
    if (tray && !icons.hasTrayIcon())
        return;
    const IconTarget target = tray ? IconTarget::TrayIcon : IconTarget::Application;
    const QString name = call.parameter(1);
    // An empty name clears the icon by passing empty bytes.
    if (name.isEmpty()) {
        icons.setIcon(target, QByteArray());
        return;
    }
    QString error;
    const std::optional<QByteArray> data = iconData(call, name, &error);
    if (!data) {
        call.variables().setLastErrorText(error);
        return;
    }
    if (!icons.setIcon(target, *data))
        call.variables().setLastErrorText(
            QStringLiteral("\"%1\" is not an icon or image that can be loaded.").arg(name));
}

void setMousePosAction(ActionCall& call)
{
    // A coordinate that is not an integer reads as 0 (y too: the script goes
    // on instead of ending in a conversion error).
    const QPoint target(clampToInt(integerOrZero(call.parameter(1))), clampToInt(integerOrZero(call.parameter(2))));
    PointerHost& pointer = *call.services.pointer;
    const std::vector<QPoint> path = glidePath(pointer.position(), target);
    // An empty path means the pointer is already at the target, so no glide is started.
    if (!path.empty())
        pointer.glide(path);
}

void getMousePosAction(ActionCall& call)
{
    const QPoint at = call.services.pointer->position();
    call.variables().assignVariable(call.parameter(1), QString::number(at.x()));
    call.variables().assignVariable(call.parameter(2), QString::number(at.y()));
}

void clickMouseAction(ActionCall& call)
{
    call.services.pointer->click();
}

}  // namespace

void registerUtilityActions(HandlerBinder& bind)
{
    bind("Delay", delayAction);
    bind("Suspend", suspendAction);
    bind("Random", randomAction);
    bind("DateToNum", dateToNumAction);
    bind("NumToDate", numToDateAction);
    bind("SystemInfo", systemInfoAction);
    bind("LoadIcon", loadIconAction);
    bind("SetMousePos", setMousePosAction);
    bind("GetMousePos", getMousePosAction);
    bind("ClickMouse", clickMouseAction);
}

}  // namespace tavrin
