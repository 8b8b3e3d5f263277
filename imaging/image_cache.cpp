/*
 * Keeps decoded images by case-folded name in a most-recently-used list, loading them from the
 * container library, a host file or a given stream. lookup() finds or decodes an entry and moves
 * it to the front, and handOut() returns a CachedImage that shares the decoded image. For a
 * transparent colour, handOut() also returns an opaque region computed once per size and colour.
 * Entries marked in use are skipped by eviction until releaseImage(), and entries read from disk
 * are dropped when the file's modification time changes.
 */
#include "imaging/image_cache.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>
#include <QtGui/QTransform>

#include "imaging/image_paint.h"
#include "platform/path_resolver.h"
#include "startup/container_library.h"

namespace tavrin {

struct ImageCache::Entry {
    quint64 id = 0;
    QString name;
    QString key;  // case-folded name
    std::shared_ptr<const DecodedImage> decoded;
    qint64 fileTime = 0;  // ms since the epoch when read from disk; 0 from the library or a stream
    // The region is cached with the size and colour it was computed for; handOut recomputes it
    // when either differs.
    QRegion region;
    bool hasRegion = false;
    QSize regionSize;
    quint32 regionColour = 0;
    bool hasAlpha = false;
    // Set by handOut when asked with inUse and cleared by releaseImage; evictOne never removes
    // such an entry.
    bool inUse = false;
};

namespace {

constexpr int kStripHeaderSize = 12;

qint64 modificationTime(const QString& path)
{
    const QFileInfo fi(path);
    // An existing file gives at least 1, so it never equals the 0 of library and stream entries; a
    // missing file gives -1, so a disk entry then never matches.
    return fi.exists() ? std::max<qint64>(1, fi.lastModified().toMSecsSinceEpoch()) : -1;
}

}  // namespace

const QImage& CachedImage::image() const
{
    // A CachedImage without a decoded image still returns a valid reference.
    static const QImage kNull;
    return decoded ? decoded->image : kNull;
}

ImageCache::ImageCache(ContainerLibrary* library, const PathResolver* resolver) : library_(library), resolver_(resolver)
{}

ImageCache::~ImageCache() = default;

void ImageCache::setCacheSize(int n)
{
    if (n == capacity_)
        return;
    // clear() empties the list whether or not entries are in use; holders keep their shared
    // decoded image. A size of 0 is clamped to 1.
    clear();
    capacity_ = std::clamp(n, 1, kMaxCacheSize);
}

void ImageCache::clear()
{
    entries_.clear();
}

QString ImageCache::hostPath(const QString& name) const
{
    // The library's resolver is tried first, then the given one, then a default PathResolver.
    if (library_)
        return library_->resolver().resolve(name);
    if (resolver_)
        return resolver_->resolve(name);
    return PathResolver().resolve(name);
}

std::list<ImageCache::Entry>::iterator ImageCache::find(const QString& name)
{
    const QString key = name.toCaseFolded();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->key != key) {
            ++it;
            continue;
        }
        // An entry with fileTime 0 came from the library or a stream and matches without looking
        // at the disk.
        if (it->fileTime == 0 || it->fileTime == modificationTime(hostPath(name)))
            return it;
        // The file changed on disk: this entry is stale. Users that hold its
        // image keep their copy.
        it = entries_.erase(it);
    }
    return entries_.end();
}

bool ImageCache::evictOne()
{
    // Walks from the back, the least recently used end, and skips entries in use; returns false
    // when every entry is in use.
    for (auto it = entries_.end(); it != entries_.begin();) {
        --it;
        if (!it->inUse) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

CachedImage ImageCache::getImage(const QString& name, bool inUse, quint32 colour, int width, int height)
{
    return lookup(name, nullptr, inUse, colour, width, height);
}

CachedImage ImageCache::getImageFromStream(const QString& name, QIODevice& stream, bool inUse, quint32 colour,
                                           int width, int height)
{
    return lookup(name, &stream, inUse, colour, width, height);
}

CachedImage ImageCache::lookup(const QString& name, QIODevice* stream, bool inUse, quint32 colour, int width,
                               int height)
{
    // Cleared first, so after a cache hit error() is empty.
    error_.clear();
    auto it = find(name);
    if (it == entries_.end()) {
        // Decode first, so that a file that cannot be decoded evicts nothing
        // and leaves no entry.
        Entry e;
        DecodedImage decoded;
        // Pictures show an animation's first frame; an animated GIF plays
        // through its own frame reader.
        DecodeLimits limits;
        limits.allFrames = false;
        if (stream) {
            decoded = decodeImageStream(*stream, limits);
        } else {
            // The library member is tried first. When it is missing or does not decode, the host
            // file is tried, and an error from the library decode is kept when there is no file.
            if (library_) {
                MemoryResult m = library_->loadMemberToMemory(name);
                if (m.code == 0)
                    decoded = decodeImageData(m.data, limits);
            }
            if (decoded.isNull()) {
                const QString path = hostPath(name);
                if (QFileInfo(path).isFile()) {
                    e.fileTime = modificationTime(path);
                    decoded = decodeImageFile(path, limits);
                } else if (decoded.error.isEmpty()) {
                    decoded.error = QStringLiteral("file not found");
                }
            }
        }
        if (decoded.isNull()) {
            error_ = QStringLiteral("%1: %2").arg(name, decoded.error);
            return {};
        }
        // Entries in use are never evicted, so the cache may grow past its
        // capacity for a while.
        while (int(entries_.size()) >= capacity_ && evictOne()) {}
        e.id = nextId_++;
        e.name = name;
        e.key = name.toCaseFolded();
        e.hasAlpha = decoded.hasAlpha;
        e.decoded = std::make_shared<const DecodedImage>(std::move(decoded));
        entries_.push_front(std::move(e));
        it = entries_.begin();
    } else if (it != entries_.begin()) {
        // splice relinks the hit to the front without copying the entry.
        entries_.splice(entries_.begin(), entries_, it);
        it = entries_.begin();
    }
    return handOut(*it, inUse, colour, width, height);
}

CachedImage ImageCache::handOut(Entry& e, bool inUse, quint32 colour, int width, int height)
{
    const QImage& image = e.decoded->image;
    // A negative width or height stands for the image's own dimension.
    const QSize size(width < 0 ? image.width() : width, height < 0 ? image.height() : height);
    const bool sameRegion = e.hasRegion && e.regionColour == colour && e.regionSize == size;
    CachedImage out;
    out.decoded = e.decoded;
    out.entry = e.id;
    // No new region is computed for an entry in use that already has one, nor when there is no
    // transparency, the image has alpha or the image is null. The cached region is handed out only
    // when its size and colour match.
    if ((e.inUse && e.hasRegion) || colour == kNoTransparency || e.hasAlpha || image.isNull()) {
        if (sameRegion) {
            out.region = e.region;
            out.hasRegion = true;
        }
    } else {
        if (e.hasRegion && (e.regionSize != size || e.regionColour != colour)) {
            e.region = QRegion();
            e.hasRegion = false;
        }
        if (!e.hasRegion) {
            // A huge object's region is found on a bounded copy and scaled
            // up: the copy at the object's own size could take gigabytes.
            const QImage source = stretchedImage(image, size);
            // kOwnTransparentColour takes the key colour from the image itself; any other value is
            // a BGR colour to convert.
            const QRgb key = colour == kOwnTransparentColour ? ownTransparentColour(source) : colourFromBgr(colour);
            e.region = opaqueRegion(source, key);
            // For example, a 20000 x 100 object whose stretched copy is 2000 x 10 has its region
            // scaled by 10 on both axes.
            if (!source.isNull() && source.size() != size)
                e.region = QTransform::fromScale(double(size.width()) / source.width(),
                                                 double(size.height()) / source.height())
                               .map(e.region);
            e.hasRegion = true;
            e.regionSize = size;
            e.regionColour = colour;
        }
        out.region = e.region;
        out.hasRegion = true;
    }
    if (inUse)
        e.inUse = true;
    return out;
}

void ImageCache::releaseImage(const CachedImage& image)
{
    // Matching by id rather than name means that releasing an image of an erased, stale entry
    // leaves a newer entry of the same name in use.
    for (Entry& e : entries_)
        if (e.id == image.entry) {
            e.inUse = false;
            return;
        }
}

bool ImageCache::inUse(const QString& name) const
{
    const QString key = name.toCaseFolded();
    // Only the first entry with the key counts, and unlike find() its file time is not checked.
    for (const Entry& e : entries_)
        if (e.key == key)
            return e.inUse;
    return false;
}

ImageInfo ImageCache::imageInfo(const QString& name)
{
    const LibRec* member = library_ ? library_->findMember(name) : nullptr;
    // A library image member already records its size and alpha, so nothing is decoded.
    if (member && member->kind == KindImage)
        return ImageInfo{true, member->imageWidth, member->imageHeight, member->hasAlpha};
    const QString path = hostPath(name);
    if (QFileInfo(path).isFile())
        return readImageInfo(path);
    // A member of another kind: its header is read from its content.
    if (member) {
        MemoryResult m = library_->loadMemberToMemory(name);
        if (m.code == 0) {
            QBuffer buffer(&m.data);
            buffer.open(QIODevice::ReadOnly);
            return readImageInfo(buffer);
        }
    }
    return {};
}

QByteArray ImageCache::fileData(const QString& name)
{
    error_.clear();
    if (library_ && library_->findMember(name)) {
        MemoryResult m = library_->loadMemberToMemory(name);
        if (m.code == 0 && !m.data.isEmpty())
            return m.data;
    }
    const QString path = hostPath(name);
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("%1: file not found").arg(name);
        return {};
    }
    // The disk file is measured against the default input limit before it is read whole.
    if (f.size() > DecodeLimits{}.maxInputBytes) {
        error_ = QStringLiteral("%1: the image file is too large").arg(name);
        return {};
    }
    return f.readAll();
}

CachedImage ImageCache::stripImage(const QString& name, StripHeader* header)
{
    error_.clear();
    char head[kStripHeaderSize];
    const auto readHeader = [&]() {
        // The header is "SN", a little-endian 32-bit image offset at byte 2, a value at byte 6 and
        // two tail bytes; an offset below 12 would point into the header.
        if (head[0] != 'S' || head[1] != 'N')
            return false;
        StripHeader h;
        h.offset = qFromLittleEndian<qint32>(head + 2);
        h.value = qFromLittleEndian<qint32>(head + 6);
        h.tail[0] = quint8(head[10]);
        h.tail[1] = quint8(head[11]);
        if (header)
            *header = h;
        return h.offset >= kStripHeaderSize;
    };
    if (const LibRec* m = library_ ? library_->findMember(name) : nullptr) {
        // Bytes are read by position within the stored member, which only an uncompressed member
        // allows.
        if (m->compressed()) {
            error_ = QStringLiteral("%1: a strip must be stored in the library, not compressed").arg(name);
            return {};
        }
        if (library_->readMemberBytes(name, 0, head, kStripHeaderSize) != kStripHeaderSize || !readHeader()) {
            error_ = QStringLiteral("%1: not a strip file").arg(name);
            return {};
        }
        const qint32 offset = qFromLittleEndian<qint32>(head + 2);
        // The image runs from the offset to the member's end, so that remainder must be non-empty
        // and within the input limit.
        if (offset >= m->storedSize || m->storedSize - offset > DecodeLimits{}.maxInputBytes) {
            error_ = QStringLiteral("%1: the strip's image lies outside the file").arg(name);
            return {};
        }
        QByteArray data(m->storedSize - offset, Qt::Uninitialized);
        if (library_->readMemberBytes(name, offset, data.data(), data.size()) != data.size()) {
            error_ = QStringLiteral("%1: the strip could not be read").arg(name);
            return {};
        }
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // Strip images are always taken in use and keyed by their own transparent colour.
        return getImageFromStream(name, buffer, true, kOwnTransparentColour);
    }
    QFile f(hostPath(name));
    if (!f.open(QIODevice::ReadOnly) || f.read(head, kStripHeaderSize) != kStripHeaderSize || !readHeader()) {
        error_ = QStringLiteral("%1: not a strip file").arg(name);
        return {};
    }
    const qint32 offset = qFromLittleEndian<qint32>(head + 2);
    // Decoding reads f from its current position, so the seek to the offset is what skips the
    // header.
    if (offset >= f.size() || !f.seek(offset)) {
        error_ = QStringLiteral("%1: the strip's image lies outside the file").arg(name);
        return {};
    }
    return getImageFromStream(name, f, true, kOwnTransparentColour);
}

}  // namespace tavrin
