/*
 * Runs a script at a fixed interval as an invisible 32 x 32 object, using a timer made by the
 * publication clock. startTicking records the interval and the start time, and arm starts or stops
 * that timer. Each tick stops the timer, writes the elapsed time into the named variable, runs the
 * TimerAction script and then re-arms if the timer is still running. Page and debugger notices
 * start, stop, pause or resume it. The clock timer is made on first use, and its callback holds a
 * QPointer, so a tick that arrives after the object is gone does nothing.
 */
#include "objects/timer_object.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <limits>

#include "description/object_properties.h"
#include "hosts/publication_clock.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace P = property;

namespace {

constexpr QSize kTimerSize(32, 32);

// Negative values become their magnitude and large ones are capped. For example, -5 gives 5 and
// 5000000000 gives 2147483647.
int intervalOf(qint64 ms)
{
    // |ms| in the unsigned 32-bit range the interval had, held to what a
    // platform timer takes.
    const qint64 magnitude = ms < 0 ? -(ms + 1) + 1 : ms;  // no overflow at the lowest value
    return int(std::min<qint64>(magnitude, std::numeric_limits<int>::max()));
}

}  // namespace

TTavrinTimer::TTavrinTimer(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    // The size is fixed and the object starts hidden; setVisibleState and resizeEvent keep it that
    // way.
    setFixedSize(kTimerSize);
    hide();
}

TTavrinTimer::~TTavrinTimer() = default;

void TTavrinTimer::setVisibleState(bool)
{
    // The requested state is ignored.
    hide();
}

void TTavrinTimer::resizeEvent(QResizeEvent* event)
{
    // Every resize is undone.
    if (size() != kTimerSize)
        resize(kTimerSize);
    TTavrinObj::resizeEvent(event);
}

bool TTavrinTimer::acceptValue(QByteArrayView p, QVariant& v)
{
    // Only Interval is rewritten, to the same non-negative int range that startTicking uses. Every
    // other property is accepted unchanged.
    if (p == P::Interval)
        v = qlonglong(intervalOf(v.toLongLong()));
    return true;
}

void TTavrinTimer::propertyApplied(QByteArrayView p)
{
    if (p != P::Interval)
        return;
    // The running state stays; a running timer counts the new interval from now.
    interval_ = value(P::Interval).toInt();
    // A stopped timer is not started here. With a new interval of 0, arm stops the running one.
    if (timer_ && timer_->isActive())
        arm();
}

qint64 TTavrinTimer::now() const
{
    // Without a context the time reads 0.
    return context() ? context()->interpreter().services().clock->nowMs() : 0;
}

ClockTimer* TTavrinTimer::clockTimer()
{
    // The timer is made lazily and only once a context exists, so this returns null before then.
    // Callers must check for null.
    if (!timer_ && context()) {
        QPointer<TTavrinTimer> self(this);
        timer_ = context()->interpreter().services().clock->createTimer([self] {
            // The QPointer is null once this object is destroyed, so a late callback is dropped.
            if (self)
                self->tick();
        });
    }
    return timer_.get();
}

void TTavrinTimer::arm()
{
    ClockTimer* t = clockTimer();
    if (!t)
        return;
    // An interval of 0 stops the timer instead of starting it.
    if (interval_ > 0)
        t->start(interval_);
    else
        t->stop();
}

void TTavrinTimer::startTicking(qint64 ms)
{
    // The pending tick is cancelled first, so the old interval cannot fire after the restart.
    if (timer_)
        timer_->stop();
    interval_ = intervalOf(ms);
    setValue(P::Interval, interval_);
    // Resetting the start makes the variable written just below read about 0.
    startTick_ = now();
    running_ = true;
    arm();
    updateElapsed();
}

void TTavrinTimer::stopTicking()
{
    // startTick_ is kept, so the variable still counts from the last start.
    if (timer_)
        timer_->stop();
    running_ = false;
    updateElapsed();
}

void TTavrinTimer::updateElapsed()
{
    // With no VarName, nothing is published. The value is the number of milliseconds since
    // startTick_, written as decimal text.
    const QString var = text(P::VarName);
    if (var.isEmpty() || !context())
        return;
    context()->variables().assignVariable(var, QString::number(now() - startTick_));
}

void TTavrinTimer::tick()
{
    // Each tick is one-shot: the timer stays stopped until the re-arm at the end.
    if (timer_)
        timer_->stop();
    // With RunOnce set, running_ is cleared, so the final check does not re-arm.
    if (value(P::RunOnce).toBool())
        running_ = false;
    updateElapsed();
    const QString script = text(P::TimerAction);
    // No script runs while the context is closing.
    if (!script.isEmpty() && context() && !context()->closing()) {
        // Run at once with no run flags; the tick waits for the script, so
        // the next interval counts from its end and ticks never overlap.
        QPointer<TTavrinTimer> self(this);
        Interpreter& interpreter = context()->interpreter();
        const QString source = name();
        interpreter.guarded(
            [&] { interpreter.runScript(script, 0, event_kind::TimerTick, quint8(ObjectType::Timer), source); });
        // The script may have destroyed this object, so no member is touched after it.
        if (!self)
            return;
    }
    // A script that stopped or restarted the timer is respected.
    if (running_ && !(timer_ && timer_->isActive()))
        arm();
}

void TTavrinTimer::notice(ObjectNotice n, const QString& text)
{
    switch (n) {
    case ObjectNotice::PageShown:
        // A timer that is already running is re-armed with its start time kept. Otherwise it
        // starts from the stored Interval.
        if (value(P::AutoStart).toBool()) {
            if (running_)
                arm();
            else
                startTicking(value(P::Interval).toLongLong());
        }
        return;
    case ObjectNotice::PageLeave:
        // Unlike stopTicking, leaving the page does not update the elapsed variable.
        if (value(P::AutoStop).toBool()) {
            if (timer_)
                timer_->stop();
            running_ = false;
        }
        return;
    case ObjectNotice::DebuggerPause:
        if (running_) {
            // The text "0" pauses the timer without clearing running_. Any other text resumes it
            // with a full interval counted from now.
            if (text == QLatin1String("0")) {
                if (timer_)
                    timer_->stop();
            } else {
                arm();
            }
        }
        return;
    // Other notices go to the base object.
    default: TTavrinObj::notice(n, text); return;
    }
}

}  // namespace tavrin
