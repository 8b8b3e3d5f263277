#pragma once
// Fakes of the utility hosts: waits on a virtual clock, chosen random
// numbers, a pointer and icons that record what they are asked.
#include <QtCore/QPoint>
#include <QtCore/QStringList>

#include <vector>

#include "hosts/icon_host.h"
#include "hosts/pointer_host.h"
#include "hosts/publication_clock.h"
#include "hosts/random_source.h"
#include "hosts/script_wait.h"

namespace tavrin::test {

// Waits move the virtual clock on from timer to timer, as the driver does.
class ClockScriptWait : public ScriptWait {
public:
    explicit ClockScriptWait(VirtualClock& clock) : clock_(clock) {}
    void waitUntil(const std::function<bool()>& done, bool holdInput) override
    {
        waits.push_back(holdInput);
        while (!done()) {
            const auto due = clock_.nextDue();
            if (!due)
                return;
            clock_.advance(*due - clock_.nowMs());
        }
    }
    void busyWait(int ms, const std::function<bool()>& stop) override
    {
        busyWaits.push_back(ms);
        if (!stop())
            clock_.advance(ms);
    }
    void waitOutside(const std::function<bool()>& done) override
    {
        ++outsideWaits;
        QtScriptWait real;
        real.waitOutside(done);
    }
    void endInputHold(bool keep) override { holdsEnded.push_back(keep); }

    std::vector<bool> waits;  // holdInput of each wait
    std::vector<int> busyWaits;
    std::vector<bool> holdsEnded;  // keep of each end
    int outsideWaits = 0;

private:
    VirtualClock& clock_;
};

class FixedRandom : public RandomSource {
public:
    quint64 below(quint64 range) override
    {
        ranges.push_back(range);
        return next % range;
    }
    quint64 next = 0;
    std::vector<quint64> ranges;
};

class FakePointer : public PointerHost {
public:
    QPoint position() const override { return at; }
    void glide(const std::vector<QPoint>& path) override
    {
        glides.push_back(path);
        if (!path.empty())
            at = path.back();
    }
    void click() override { ++clicks; }
    QPoint at;
    std::vector<std::vector<QPoint>> glides;
    int clicks = 0;
};

class FakeIcons : public IconHost {
public:
    bool hasTrayIcon() const override { return tray; }
    bool setIcon(IconTarget target, const QByteArray& data) override
    {
        if (data.startsWith("bad"))
            return false;
        set.push_back({target, data});
        return true;
    }
    bool tray = false;
    std::vector<std::pair<IconTarget, QByteArray>> set;
};

}  // namespace tavrin::test
