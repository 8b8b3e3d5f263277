#pragma once
// Small helpers shared by the files of the main window (work_form*.cpp).
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtCore/QThread>

#include "window/qt_event_pump.h"

namespace tavrin::work_form {

inline QtEventPump& qtPump()
{
    static QtEventPump pump;
    return pump;
}

// Lets pending events run for `ms` milliseconds of real time.
inline void waitRunningEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (t.elapsed() < ms)
            QThread::msleep(5);
    } while (t.elapsed() < ms);
}

inline const char* shutdownSourceText(int source)
{
    static const char* const kTexts[] = {"Windows", "Tavrin", "CloseButton"};
    return kTexts[source >= 0 && source <= 2 ? source : 0];
}

inline QString shortTitle(const QString& title)
{
    return title.section(QLatin1Char('|'), 0, 0);
}

}  // namespace tavrin::work_form
