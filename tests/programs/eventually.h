#pragma once
// Waiting in tests for something another process does: real time, bounded,
// looking every few milliseconds (never a fixed sleep).
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

namespace tavrin::test {

// Waits until `done` holds; false when `ms` passed first.
template <typename F>
bool eventually(F done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

}  // namespace tavrin::test
