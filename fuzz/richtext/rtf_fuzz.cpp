// Reads arbitrary bytes as RTF (after the "{\rtf" the reader asks for), then
// writes the document and reads that again: neither may crash, and the
// written RTF must be readable.
#include <cstdint>
#include <cstdlib>

#include <QtGui/QGuiApplication>
#include <QtGui/QTextDocument>

#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

namespace {
QGuiApplication* application = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(*argc, *argv);  // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith("{\\rtf"))
        bytes.prepend("{\\rtf1 ");
    tavrin::richtext::RtfReadOptions options;
    // Small caps keep each run fast; the caps themselves are what is tested.
    options.maxPictureBytes = 1 << 20;
    options.picture.maxPixels = 1 << 20;
    QTextDocument doc;
    tavrin::richtext::readRtf(bytes, doc, options);
    QTextDocument again;
    if (!tavrin::richtext::readRtf(tavrin::richtext::writeRtf(doc), again, options).ok)
        abort();
    return 0;
}
