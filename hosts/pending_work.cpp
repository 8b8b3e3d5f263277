/*
 * Two main-thread counters back the holds; an end with no matching begin leaves its counter at
 * zero instead of going negative.
 */
#include "hosts/pending_work.h"

namespace tavrin::pending_work {

namespace {
int g_count = 0;
int g_realTime = 0;
}

void begin()
{
    ++g_count;
}

void end()
{
    if (g_count > 0)
        --g_count;
}

int count()
{
    return g_count;
}

void beginRealTime()
{
    ++g_realTime;
}

void endRealTime()
{
    if (g_realTime > 0)
        --g_realTime;
}

int realTimeCount()
{
    return g_realTime;
}

}  // namespace tavrin::pending_work
