#pragma once
// The one clock every timer of the publication goes through (idle, update,
// slide show, and later the object timers), so that a test or the headless
// driver can run them on virtual time. Timers repeat, as window timers do,
// until stopped; start() restarts the interval.
#include <QtCore/QTime>
#include <QtCore/QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "hosts/host_ref.h"

class QTimer;

namespace tavrin {

class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    // Restarts the interval when the timer runs (the idle timer on input).
    void restart()
    {
        if (isActive())
            start(interval());
    }
};

class PublicationClock {
public:
    virtual ~PublicationClock() = default;
    // The timer calls `onTimeout` on the main thread at every expiry.
    virtual std::unique_ptr<ClockTimer> createTimer(std::function<void()> onTimeout) = 0;
    // Milliseconds on this clock (for waits measured against it).
    virtual qint64 nowMs() const = 0;
    // The local time of day (the update timer's midnight test).
    virtual QTime timeOfDay() const = 0;
    // Lets `ms` milliseconds of this clock pass with events running (the
    // splash screen's minimum time).
    virtual void wait(int ms) = 0;
    // A pause of a step that holds the main thread (a frame of a transition
    // effect): nothing of the publication runs meanwhile, input stays queued.
    virtual void pause(int ms) = 0;
};

// Real time on Qt's event loop.
class QtClock : public PublicationClock {
public:
    QtClock();
    std::unique_ptr<ClockTimer> createTimer(std::function<void()> onTimeout) override;
    qint64 nowMs() const override;
    QTime timeOfDay() const override;
    void wait(int ms) override;
    // A plain sleep.
    void pause(int ms) override;

private:
    qint64 origin_;
};

// Virtual time: nothing happens until advance() moves the clock; timers then
// fire in the order of their due times (equal times in creation order).
class VirtualClock : public PublicationClock {
public:
    VirtualClock();
    ~VirtualClock() override;
    std::unique_ptr<ClockTimer> createTimer(std::function<void()> onTimeout) override;
    qint64 nowMs() const override { return now_; }
    // The time of day at virtual 0 plus the virtual time (noon by default).
    QTime timeOfDay() const override { return startOfDay_.addMSecs(int(now_ % 86400000)); }
    void setTimeOfDay(QTime atZero) { startOfDay_ = atZero; }
    // Advances the clock: a wait takes no real time.
    void wait(int ms) override { advance(ms); }
    // The time is owed: nothing fires in the middle of the held step; the
    // owner of the clock lets it pass (takeOwed) when the publication is
    // idle again, as the timers due meanwhile would fire after the step.
    void pause(int ms) override { owed_ += qMax(0, ms); }
    qint64 takeOwed()
    {
        const qint64 owed = owed_;
        owed_ = 0;
        return owed;
    }
    void advance(qint64 ms);
    // The due time of the earliest active timer; nothing when none runs.
    std::optional<qint64> nextDue() const;

private:
    class Timer;
    friend class Timer;
    struct Slot {
        Timer* timer = nullptr;
        qint64 due = 0;
        bool active = false;
    };
    std::map<quint64, Slot> timers_;  // by creation number
    std::shared_ptr<bool> alive_;
    quint64 next_ = 1;
    qint64 now_ = 0;
    qint64 owed_ = 0;
    QTime startOfDay_{12, 0};
};

template <>
PublicationClock& nullHost<PublicationClock>();

}  // namespace tavrin
