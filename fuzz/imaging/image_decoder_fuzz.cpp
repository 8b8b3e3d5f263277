// Decodes arbitrary bytes through the image decoder with small limits, so
// its own caps (input size, pixels per frame, all frames together) are what
// stop a huge or endless image; every format Qt's readers know is tried, the
// first bytes choosing the reader as they do for a publication's files.
#include <cstdint>

#include <QtGui/QGuiApplication>

#include "imaging/image_decoder.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);  // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tavrin::DecodeLimits limits;
    limits.maxInputBytes = 1 << 20;
    limits.maxPixels = 1 << 22;
    limits.maxAnimationBytes = 1 << 26;
    tavrin::decodeImageData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), limits);
    return 0;
}
