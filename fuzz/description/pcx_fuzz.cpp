// Decodes arbitrary bytes as a PCX image.
#include <cstdint>

#include "imaging/pcx_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Fuzzed headers ask for huge images; the cap keeps each run small.
    if (bytes.size() >= 12) {
        bytes[9] = char(bytes[9] & 0x03);
        bytes[11] = char(bytes[11] & 0x03);
    }
    tavrin::decodePcx(bytes);
    return 0;
}
