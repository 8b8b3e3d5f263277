/*
 * Appends members to an output device, each either deflated or stored raw, and records where each
 * landed and its sizes in a LibRec list. finish then writes the directory built from that list,
 * followed by a trailer that the library reader uses to find it. Call addMember for each member in
 * directory order, then finish. Every offset and size is kept as a qint32, so the container cannot
 * pass 2 GiB.
 */
#include "startup/container_writer.h"

#include <QtCore/QBuffer>
#include <QtCore/QFileDevice>
#include <QtCore/QtEndian>

#include <limits>

#include "startup/container_directory.h"
#include "startup/zlib_stream.h"

namespace tavrin {
namespace {
// The directory stores offsets and sizes as qint32, so no position past this can be recorded.
constexpr qint64 kMaxOffset = std::numeric_limits<qint32>::max();

// Cuts `out` at `size` when something longer was written there before (a
// member first deflated, then stored).
bool truncateAt(QIODevice& out, qint64 size)
{
    if (out.size() <= size)
        return true;
    // Only files and QBuffer can be shortened; any other device that holds stale bytes past size
    // makes the write fail.
    if (auto* file = qobject_cast<QFileDevice*>(&out))
        return file->resize(size) && out.seek(size);
    if (auto* buffer = qobject_cast<QBuffer*>(&out)) {
        buffer->buffer().truncate(size);
        return out.seek(size);
    }
    return false;
}

bool writeI32(QIODevice& out, qint32 v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    return out.write(b, 4) == 4;
}
}  // namespace

ContainerWriter::ContainerWriter(QIODevice& out, const CodePage& codePage) : out_(out), codePage_(codePage)
{}

bool ContainerWriter::addMember(const LibRec& meta, QIODevice& source, bool compress)
{
    LibRec m = meta;
    const qint64 start = out_.pos();
    if (start > kMaxOffset)
        return fail(QStringLiteral("the container would pass 2 GiB at \"%1\"").arg(meta.name));
    qint64 stored = 0;
    qint64 unpacked = 0;
    if (compress) {
        // Returns the number of deflated bytes written, or a negative value on failure, and sets
        // unpacked to the bytes read from source.
        stored = deflateTo(source, out_, &unpacked);
        if (stored < 0)
            return fail(QStringLiteral("cannot compress \"%1\"").arg(meta.name));
        if (unpacked == 0) {
            // An empty member is stored as is: a positive unpacked size is
            // what marks compressed data, and there is none.
            if (!out_.seek(start))
                return fail(QStringLiteral("cannot rewind the output"));
            stored = 0;
            compress = false;
        } else if (stored >= unpacked && source.reset()) {
            // Data that does not shrink is stored instead: smaller, and read
            // without inflating. The deflated bytes past it are cut off.
            if (!out_.seek(start))
                return fail(QStringLiteral("cannot rewind the output"));
            compress = false;
            stored = 0;
        }
    }
    if (!compress) {
        QByteArray buf(256 * 1024, Qt::Uninitialized);
        for (;;) {
            const qint64 got = source.read(buf.data(), buf.size());
            if (got < 0)
                return fail(QStringLiteral("cannot read \"%1\"").arg(meta.name));
            if (got == 0)
                break;
            if (out_.write(buf.constData(), got) != got)
                return fail(QStringLiteral("cannot write the container"));
            stored += got;
        }
    }
    // After such a rewrite, out_ still ends at start+108; this cuts it to start+100.
    if (!compress && !truncateAt(out_, out_.pos()))
        return fail(QStringLiteral("cannot write the container"));
    if (start + stored > kMaxOffset || unpacked > kMaxOffset)
        return fail(QStringLiteral("\"%1\" is too large for a container (2 GiB at most)").arg(meta.name));
    m.offset = static_cast<qint32>(start);
    m.storedSize = static_cast<qint32>(stored);
    m.unpackedSize = compress ? static_cast<qint32>(unpacked) : 0;
    m.extracted = false;
    members_.append(m);
    return true;
}

bool ContainerWriter::addMember(const LibRec& meta, const QByteArray& data, bool compress)
{
    // QBuffer needs a mutable array, so the const data goes through a local one.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return addMember(meta, buffer, compress);
}

bool ContainerWriter::finish(const LibraryHeader& header)
{
    const QByteArray dir = writeDirectory(header, members_, codePage_);
    const QByteArray packed = deflateBytes(dir);
    if (packed.isEmpty())
        return fail(QStringLiteral("cannot compress the directory"));
    const qint64 dirPos = out_.pos();
    if (dirPos > kMaxOffset)
        return fail(QStringLiteral("the container would pass 2 GiB"));
    // Writes the inflated length, the deflated directory, then dirPos minus 213, all
    // little-endian. open adds kTrailerBias (213) back to the trailer to find the length field.
    if (!writeI32(out_, static_cast<qint32>(dir.size())) || out_.write(packed) != packed.size() ||
        !writeI32(out_, static_cast<qint32>(dirPos - 213)))
        return fail(QStringLiteral("cannot write the directory"));
    return true;
}

}  // namespace tavrin
