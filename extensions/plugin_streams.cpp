/*
 * Wraps a byte array in a TvStream whose read, seek, size and release pointers work on a heap
 * MemoryStream. newMemoryStream fills those pointers and sets handle to the object itself, and
 * each callback casts the TvStream pointer straight back. Only a stream made by newMemoryStream
 * may therefore be passed to them.
 */
#include "extensions/plugin_streams.h"

#include <algorithm>
#include <cstring>

namespace tavrin {

namespace {

struct MemoryStream : TvStream {
    QByteArray data;
    qint64 position = 0;
};

MemoryStream* streamOf(TvStream* stream)
{
    return static_cast<MemoryStream*>(stream);
}

int64_t readStream(TvStream* stream, void* buffer, int64_t count)
{
    if (!stream || (!buffer && count > 0) || count < 0)
        return -1;
    MemoryStream* s = streamOf(stream);
    // The count is what remains after the position, floored at 0, then capped by the request: with
    // 10 bytes at position 8, a read of 5 copies 2 bytes and returns 2, and at the end it returns
    // 0.
    const qint64 n = std::min<qint64>(count, std::max<qint64>(0, s->data.size() - s->position));
    if (n > 0)
        std::memcpy(buffer, s->data.constData() + s->position, size_t(n));
    s->position += n;
    return n;
}

int64_t seekStream(TvStream* stream, int64_t offset, int32_t whence)
{
    if (!stream)
        return -1;
    MemoryStream* s = streamOf(stream);
    // whence 0, 1 and 2 count from the start, the current position and the end; any other value
    // fails with -1 and leaves the position alone.
    const qint64 base = whence == 0 ? 0 : whence == 1 ? s->position : whence == 2 ? s->data.size() : -1;
    if (base < 0)
        return -1;
    // No overflow: positions are kept within 0 and the stream's size.
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > s->data.size() - base))
        return -1;
    s->position = base + offset;
    return s->position;
}

int64_t streamSize(TvStream* stream)
{
    return stream ? streamOf(stream)->data.size() : -1;
}

void releaseStream(TvStream* stream)
{
    delete streamOf(stream);
}

}  // namespace

TvStream* newMemoryStream(QByteArray data)
{
    auto* s = new MemoryStream;
    s->handle = s;
    s->read = &readStream;
    s->seek = &seekStream;
    s->size = &streamSize;
    s->release = &releaseStream;
    s->data = std::move(data);
    return s;
}

}  // namespace tavrin
