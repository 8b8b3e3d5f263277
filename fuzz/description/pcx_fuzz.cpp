// Decodes arbitrary bytes as a PCX image. The header's width and height are
// left as fuzzed, so the decoder's own size cap (kMaxPcxPixels) is what
// stops a huge image: a target that masked them never tried one.
#include <cstdint>

#include "imaging/pcx_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tavrin::decodePcx(bytes);
    return 0;
}
