// Reads arbitrary text as a driver scenario.
#include <cstdint>

#include "drive/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tavrin::drive::parseScenario(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
