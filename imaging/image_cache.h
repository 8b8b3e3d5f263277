#pragma once
// The shared cache of decoded images: pictures, button faces, wallpapers,
// dialog images, the window shape and cartoon frames all come through it.
// It keys images by file name (without regard to case), keeps the most
// recently used ones up to its capacity, and keeps per image the region of
// its non-transparent pixels at one size and transparent colour.
//
// What a user gets is shared: the decoded image is held by shared pointer and
// the region is an implicitly shared value, so evicting an entry, emptying
// the cache or a file changing on disk never frees an image that someone
// still draws.
#include <QtCore/QString>
#include <QtGui/QRegion>

#include <list>
#include <memory>

#include "imaging/image_decoder.h"
#include "imaging/image_info.h"

class QIODevice;

namespace tavrin {

class ContainerLibrary;
class PathResolver;

// The two special transparent-colour values.
constexpr quint32 kNoTransparency = 0x1FFFFFFF;        // no region is made
constexpr quint32 kOwnTransparentColour = 0x20000000;  // the image's bottom-left pixel

constexpr int kDefaultCacheSize = 30;
constexpr int kMaxCacheSize = 100;

struct CachedImage {
    std::shared_ptr<const DecodedImage> decoded;
    QRegion region;
    bool hasRegion = false;
    quint64 entry = 0;  // what releaseImage() needs

    bool isNull() const { return !decoded || decoded->isNull(); }
    const QImage& image() const;
    bool hasAlpha() const { return decoded && decoded->hasAlpha; }
};

// The header of a cartoon strip file: "SN", offset, value, two bytes.
struct StripHeader {
    qint32 offset = 0;
    qint32 value = 0;
    quint8 tail[2] = {0, 0};
};

class ImageCache {
public:
    // Images are looked up in `library` first (when given), then on disk
    // through the library's path resolver, or `resolver` without a library.
    explicit ImageCache(ContainerLibrary* library = nullptr, const PathResolver* resolver = nullptr);
    ~ImageCache();

    // CACHESIZE=: a different size empties the cache; clamped to 1..100.
    void setCacheSize(int n);
    int capacity() const { return capacity_; }
    int count() const { return int(entries_.size()); }
    void clear();

    // Width and height -1 mean the image's own size.
    CachedImage getImage(const QString& name, bool inUse, quint32 transparentColour = kNoTransparency, int width = -1,
                         int height = -1);
    // A missing entry is decoded from `stream` at its position.
    CachedImage getImageFromStream(const QString& name, QIODevice& stream, bool inUse,
                                   quint32 transparentColour = kNoTransparency, int width = -1, int height = -1);
    void releaseImage(const CachedImage& image);
    bool inUse(const QString& name) const;

    // Size and alpha without decoding: from the library's directory for an
    // image member, else from the file's header.
    ImageInfo imageInfo(const QString& name);

    // The bytes of an image file as the cache would decode them (the
    // library first, then the disk), for readers that decode frame by
    // frame; empty with lastError() set when there is none.
    QByteArray fileData(const QString& name);

    // A cartoon strip: "SN", 32-bit offset, 32-bit value, two bytes; the
    // image at the offset is taken in use at its own size and colour.
    CachedImage stripImage(const QString& name, StripHeader* header = nullptr);

    QString lastError() const { return error_; }

private:
    struct Entry;
    CachedImage lookup(const QString& name, QIODevice* stream, bool inUse, quint32 colour, int width, int height);
    std::list<Entry>::iterator find(const QString& name);
    bool evictOne();
    QString hostPath(const QString& name) const;
    CachedImage handOut(Entry& e, bool inUse, quint32 colour, int width, int height);

    ContainerLibrary* library_;
    const PathResolver* resolver_;
    std::list<Entry> entries_;  // most recently used first
    int capacity_ = kDefaultCacheSize;
    quint64 nextId_ = 1;
    QString error_;
};

}  // namespace tavrin
