// Cuts arbitrary bytes into description records, in uneven chunks, and
// converts every record.
#include <cstdint>

#include "description/record_reader.h"
#include "platform/code_page.h"

using namespace tavrin;
using namespace tavrin::description;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    LineSplitter splitter(4096);
    const auto sink = [](const RawLine& line) {
        RecordValue v;
        readRecord(line.bytes, line.line, CodePage::windows1252(), v);
        readInteger(line.bytes);
        return true;
    };
    // The first byte picks the chunk size, so that CR LF pairs fall across
    // chunk boundaries.
    const qsizetype chunk = size ? 1 + data[0] % 64 : 1;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        splitter.feed(bytes.sliced(at, std::min(chunk, bytes.size() - at)), sink);
    splitter.finish(sink);
    normalizeVariableName(QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 64))));
    return 0;
}
