#pragma once
// TTavrinTimer: an invisible object that runs its script at a fixed interval
// on the publication clock and can publish the time since its last start in
// a variable.
#include <memory>

#include "objects/tavrin_obj.h"

namespace tavrin {

class ClockTimer;

class TTavrinTimer : public TTavrinObj {
public:
    TTavrinTimer(QWidget* parent, ObjectContext* context, ObjectType objType);
    ~TTavrinTimer() override;

    // Invisible at run time, whatever VISIBLE says.
    void setVisibleState(bool on) override;

    // StartTimer: the interval becomes |ms|, the start is now. An interval of
    // 0 starts a timer that never ticks.
    void startTicking(qint64 ms);
    // StopTimer.
    void stopTicking();
    bool running() const { return running_; }
    // The interval the platform timer has (milliseconds).
    int interval() const { return interval_; }

    void notice(ObjectNotice notice, const QString& text) override;

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    void propertyApplied(QByteArrayView property) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ClockTimer* clockTimer();
    // Arms the platform timer (never for an interval of 0: it would spin).
    void arm();
    void tick();
    void updateElapsed();
    qint64 now() const;

    std::unique_ptr<ClockTimer> timer_;
    int interval_ = 1000;
    bool running_ = false;
    qint64 startTick_ = 0;
};

}  // namespace tavrin
