#include "network/event_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include "hosts/network_host.h"

namespace tavrin {

WaitEnd waitWithEvents(const std::function<bool()>& done, int timeoutMs, TransferWatch& watch)
{
    QElapsedTimer waited;
    waited.start();
    // Wakes the loop while nothing arrives, so a cancel, a time-out or a
    // closing window is seen.
    QTimer tick;
    tick.start(50);
    while (!done()) {
        if (watch.abandoned())
            return WaitEnd::Abandoned;
        if (timeoutMs > 0 && waited.elapsed() >= timeoutMs)
            return WaitEnd::TimedOut;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return WaitEnd::Done;
}

}  // namespace tavrin
