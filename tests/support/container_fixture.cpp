/*
 * Serializes a FixtureContainer: the leading bytes, then each member's data (zlib-compressed when
 * asked), then the directory length, the zlib-compressed directory and a trailer. All integers are
 * 32-bit little-endian, and strings carry a 16-bit little-endian length first. directoryBytes
 * computes member offsets by adding up stored sizes in the same order that build appends the data,
 * so the two must stay in step. The optional overrides let tests write inconsistent entries.
 */
#include "support/container_fixture.h"

#include <QtCore/QFile>

#include <zlib.h>

namespace tavrin::test {
namespace {
void u8(QByteArray& o, quint8 v)
{
    o.append(char(v));
}
void i32(QByteArray& o, qint32 v)
{
    const quint32 u = quint32(v);
    // Writes the low byte first, so 0x01020304 becomes the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        o.append(char((u >> (8 * i)) & 0xFF));
}
void str(QByteArray& o, const QByteArray& s)
{
    // Writes the length as two bytes, low byte first; only the low 16 bits of the size are kept.
    o.append(char(s.size() & 0xFF));
    o.append(char((s.size() >> 8) & 0xFF));
    o.append(s);
}
}  // namespace

QByteArray zlibCompress(const QByteArray& data)
{
    // Allocates the worst-case size, then truncates to the length compress2 reports, at
    // compression level 6.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 6);
    out.truncate(qsizetype(size));
    return out;
}

QByteArray FixtureContainer::directoryBytes() const
{
    // Offsets depend on the leading bytes and the member data before them.
    QByteArray dir;
    i32(dir, reserved);
    u8(dir, testRun);
    // startPage is present only when testRun is 3, and the four folder and file strings only when
    // testRun is nonzero.
    if (testRun == 3)
        i32(dir, startPage);
    if (testRun != 0) {
        str(dir, debugArgument);
        str(dir, functionsFolder);
        str(dir, imageLibraryFolder);
        str(dir, iconFile);
    }
    // In package form the run-mode block is left out entirely. The display fields appear only for
    // run mode 0 with changeDisplay 1, and previewImage only for run mode 1.
    if (!packageForm) {
        u8(dir, runMode);
        u8(dir, singleInstance);
        if (runMode == 0) {
            u8(dir, changeDisplay);
            if (changeDisplay == 1) {
                i32(dir, displayWidth);
                i32(dir, displayHeight);
                u8(dir, displayBits);
            }
        }
        str(dir, splashImage);
        if (runMode == 1)
            str(dir, previewImage);
    }
    // The first member starts right after the leading bytes. Each offset is the sum of the stored,
    // possibly compressed, sizes before it.
    qint64 pos = leading.size();
    for (const FixtureMember& m : members) {
        const QByteArray stored = m.compress ? zlibCompress(m.data) : m.data;
        str(dir, m.name);
        u8(dir, m.kind);
        // When not overridden, the unpacked size is the raw data size for compressed members and 0
        // for stored ones.
        i32(dir, m.unpackedSize.value_or(m.compress ? qint32(m.data.size()) : 0));
        i32(dir, m.offset.value_or(qint32(pos)));
        i32(dir, m.storedSize.value_or(qint32(stored.size())));
        // Kind 3 entries carry width, height and alpha after the common fields.
        if (m.kind == 3) {
            i32(dir, m.width);
            i32(dir, m.height);
            u8(dir, m.alpha);
        }
        pos += stored.size();
    }
    return dir;
}

QByteArray FixtureContainer::build() const
{
    QByteArray file = leading;
    for (const FixtureMember& m : members)
        file.append(m.compress ? zlibCompress(m.data) : m.data);
    // A rawDirectory replaces the generated directory. The length field and the compression below
    // then apply to it.
    const QByteArray dir = rawDirectory.value_or(directoryBytes());
    QByteArray packed = zlibCompress(dir);
    if (truncateCompressedDirectoryBy > 0)
        packed.chop(truncateCompressedDirectoryBy);
    const qint32 dirPos = qint32(file.size());
    // The length field gives the directory's inflated size, not the size of the compressed bytes
    // that follow.
    i32(file, dirLengthOverride.value_or(qint32(dir.size())));
    file.append(packed);
    // The trailer stores the directory's start offset minus 213; for example, a directory at
    // offset 300 gives 87.
    i32(file, trailerOverride.value_or(dirPos - 213));
    return file;
}

QString FixtureContainer::writeTo(const QString& path) const
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(build());
    return path;
}

}  // namespace tavrin::test
