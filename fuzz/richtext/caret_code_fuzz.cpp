// Converts arbitrary bytes from caret codes to RTF.
#include <cstdint>

#include "richtext/caret_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    tavrin::richtext::caretCodeToRtf(text);
    return 0;
}
