#include "hosts/pending_work.h"

namespace tavrin::pending_work {

namespace {
int g_count = 0;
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

}  // namespace tavrin::pending_work
