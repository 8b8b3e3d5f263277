/*
 * Provides the real clock, whose timers are QTimers run by Qt's event loop, and the virtual clock,
 * whose timers are slots in a map keyed by creation number that fire only inside advance(). Each
 * virtual timer holds a weak pointer to the clock's alive flag, so a timer that outlives its clock
 * does nothing.
 */
#include "hosts/publication_clock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>

namespace tavrin {

namespace {

class QtClockTimer : public ClockTimer {
public:
    explicit QtClockTimer(std::function<void()> onTimeout)
    {
        // With timer_ as the context object, the connection ends when the wrapper and its QTimer
        // are destroyed.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(onTimeout));
    }
    void start(int intervalMs) override { timer_.start(qMax(0, intervalMs)); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }
    int interval() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

}  // namespace

// nowMs() counts from this moment, so a fresh clock reads about 0.
QtClock::QtClock() : origin_(QDateTime::currentMSecsSinceEpoch())
{}

std::unique_ptr<ClockTimer> QtClock::createTimer(std::function<void()> onTimeout)
{
    return std::make_unique<QtClockTimer>(std::move(onTimeout));
}

qint64 QtClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch() - origin_;
}

QTime QtClock::timeOfDay() const
{
    return QTime::currentTime();
}

void QtClock::wait(int ms)
{
    QElapsedTimer t;
    t.start();
    // Runs events in slices of at most 10 ms, then sleeps whatever remains, capped at 10: with ms
    // = 25 and 20 elapsed, it sleeps 5.
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(unsigned(std::clamp<qint64>(qint64(ms) - t.elapsed(), 0, 10)));
    }
}

void QtClock::pause(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

class VirtualClock::Timer : public ClockTimer {
public:
    Timer(VirtualClock& clock, quint64 id, std::function<void()> onTimeout)
        : clock_(&clock), alive_(clock.alive_), id_(id), onTimeout_(std::move(onTimeout))
    {}
    ~Timer() override
    {
        if (!alive_.expired())
            clock_->timers_.erase(id_);
    }
    void start(int intervalMs) override
    {
        if (alive_.expired())
            return;
        // At least 1, so the rescheduled due time always lies beyond now_; with 0 the timer would
        // stay due at the same instant and advance() would fire it without end.
        interval_ = qMax(1, intervalMs);
        Slot& s = clock_->timers_[id_];
        s.due = clock_->now_ + interval_;
        s.active = true;
    }
    void stop() override
    {
        if (!alive_.expired())
            clock_->timers_[id_].active = false;
    }
    bool isActive() const override { return !alive_.expired() && clock_->timers_[id_].active; }
    int interval() const override { return interval_; }
    void fire() { onTimeout_(); }

private:
    VirtualClock* clock_;
    std::weak_ptr<bool> alive_;
    quint64 id_;
    int interval_ = 0;
    std::function<void()> onTimeout_;
};

VirtualClock::VirtualClock() : alive_(std::make_shared<bool>(true))
{}
VirtualClock::~VirtualClock() = default;

std::unique_ptr<ClockTimer> VirtualClock::createTimer(std::function<void()> onTimeout)
{
    // Numbers start at 1 because advance() uses 0 for "no timer found".
    const quint64 id = next_++;
    auto timer = std::make_unique<Timer>(*this, id, std::move(onTimeout));
    // A new timer is inactive until start() sets its due time.
    timers_[id] = Slot{timer.get(), 0, false};
    return timer;
}

std::optional<qint64> VirtualClock::nextDue() const
{
    std::optional<qint64> due;
    for (const auto& [id, slot] : timers_)
        if (slot.active && (!due || slot.due < *due))
            due = slot.due;
    return due;
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = now_ + qMax<qint64>(0, ms);
    for (;;) {
        // The earliest due active timer; a handler may create, stop or delete
        // timers, so the search starts over after every expiry.
        quint64 best = 0;
        qint64 bestDue = 0;
        for (const auto& [id, slot] : timers_) {
            // The map runs in creation order and the test is strictly earlier, so among equal due
            // times the oldest timer wins.
            if (slot.active && slot.due <= target && (best == 0 || slot.due < bestDue)) {
                best = id;
                bestDue = slot.due;
            }
        }
        if (best == 0)
            break;
        now_ = bestDue;
        Slot& slot = timers_[best];
        // The next due time is set before firing, so a start() or stop() in the handler overrides
        // it; an interval of 100 due at 100 with advance(250) fires at 100 and 200.
        slot.due = now_ + slot.timer->interval();
        slot.timer->fire();
    }
    // The clock always ends at the target, even when no timer fired.
    now_ = target;
}

}  // namespace tavrin
