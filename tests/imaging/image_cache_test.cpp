/*
 * Exercises ImageCache over images written to a temporary folder or held in a container library.
 * It covers capacity clamping, least-recently-used eviction, entries pinned while in use, decoding
 * again after a file changes on disk, failed decodes, transparency regions and strip files.
 * DiskCache pairs a TempFolder, a PathResolver rooted at it and a cache given no library, and it
 * names its images by index. Image i is 2x2 with red channel i, so reading one pixel tells which
 * file an entry came from. One ImagePaint test checks the bound on stretched copies.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

#include "image_fixtures.h"
#include "imaging/image_cache.h"
#include "imaging/image_paint.h"
#include "platform/path_resolver.h"
#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

// Encodes a solid w x h image of one colour as PNG bytes; the disk and library tests write these
// bytes.
QByteArray png(int w, int h, QRgb colour)
{
    return encodeImage(solid(w, h, colour), "PNG");
}

// A folder of images named 0.png, 1.png ... and a cache on it.
struct DiskCache {
    // The members must stay in this order: each is initialised in declaration order from the one
    // before, so the resolver needs the folder and the cache needs the resolver.
    TempFolder folder;
    PathResolver resolver{folder.path()};
    ImageCache cache{nullptr, &resolver};
    explicit DiskCache(int images = 0)
    {
        // With images = 4, file 3.png is 2x2 of qRgb(3, 0, 0); later checks read that red value
        // back.
        for (int i = 0; i < images; ++i)
            folder.write(QStringLiteral("%1.png").arg(i), png(2, 2, qRgb(i, 0, 0)));
    }
    // inUse is passed straight to getImage; true pins the entry against eviction, as
    // EntriesInUseAreNeverEvicted shows.
    CachedImage get(int i, bool inUse = false) { return cache.getImage(QStringLiteral("%1.png").arg(i), inUse); }
};

// Builds a strip file: the marker "SN", a little-endian int32 16, a little-endian int32 value, the
// two tail characters and four filler bytes, then the image. 2 + 4 + 4 + 2 + 4 = 16 header bytes,
// so the first integer equals the image's start, which the tests read back as StripHeader::offset.
QByteArray strip(const QByteArray& image, qint32 value, char a, char b)
{
    QByteArray out("SN");
    char buf[4];
    qToLittleEndian<qint32>(16, buf);
    out.append(buf, 4);
    qToLittleEndian<qint32>(value, buf);
    out.append(buf, 4);
    out.append(a).append(b);
    out.append("pad!");
    return out + image;
}

}  // namespace

// The cases place the capacity in 1..100: 0 and -3 give 1, 500 gives 100, and 30 and 7 stay as
// asked.
TEST(ImageCache, SizeIsClampedAndAChangeEmptiesIt)
{
    DiskCache d(2);
    struct Case {
        int set, want;
    } cases[] = {{0, 1}, {500, 100}, {-3, 1}, {30, 30}, {7, 7}};
    for (const Case& c : cases) {
        // An entry is loaded before each resize so every change runs against a non-empty cache.
        d.get(0);
        d.cache.setCacheSize(c.set);
        EXPECT_EQ(d.cache.capacity(), c.want) << c.set;
    }
    d.get(0);
    d.get(1);
    d.cache.setCacheSize(7);  // the same size keeps the entries
    EXPECT_EQ(d.cache.count(), 2);
    d.cache.setCacheSize(8);
    EXPECT_EQ(d.cache.count(), 0);
}

TEST(ImageCache, DecodesOnceAndEvictsTheLeastRecentlyUsed)
{
    DiskCache d(4);
    d.cache.setCacheSize(2);
    const CachedImage a = d.get(0);
    ASSERT_FALSE(a.isNull()) << qPrintable(d.cache.lastError());
    // Equal decoded members show that the hit returned the cached decode and did not read the file
    // again.
    EXPECT_EQ(d.get(0).decoded, a.decoded);  // a hit hands out the same image
    d.get(1);
    d.get(0);  // 0 is now the most recent
    d.get(2);  // evicts 1
    EXPECT_EQ(d.cache.count(), 2);
    EXPECT_EQ(d.get(0).decoded, a.decoded);
    // The evicted image a user still holds stays intact.
    const CachedImage held = d.get(3);
    d.get(1);
    d.get(2);
    d.get(1);
    EXPECT_FALSE(held.isNull());
    // Red 3 shows the pixels are those of 3.png and not of an image decoded later.
    EXPECT_EQ(held.image().pixel(0, 0), qRgb(3, 0, 0));
}

TEST(ImageCache, EntriesInUseAreNeverEvicted)
{
    DiskCache d(4);
    d.cache.setCacheSize(2);
    const CachedImage a = d.get(0, true);
    const CachedImage b = d.get(1, true);
    const CachedImage c = d.get(2, true);  // nothing can be evicted: it is still added
    EXPECT_FALSE(c.isNull());
    // A count of 3 exceeds the capacity of 2 because pinned entries are kept over the limit.
    EXPECT_EQ(d.cache.count(), 3);
    // Asking for 0.PNG finds the 0.png entry, so names are matched without regard to case.
    EXPECT_TRUE(d.cache.inUse(QStringLiteral("0.PNG")));
    d.cache.releaseImage(a);
    EXPECT_FALSE(d.cache.inUse(QStringLiteral("0.png")));
    // The entries are now 0 (released), 1 and 2 (pinned), so adding 3 can only evict 0.
    d.get(3);
    EXPECT_EQ(d.get(0).decoded == a.decoded, false);  // 0 was evicted and decoded again
}

TEST(ImageCache, AFileChangedOnDiskIsDecodedAgain)
{
    DiskCache d(1);
    const CachedImage before = d.get(0);
    const QString path = d.folder.file(QStringLiteral("0.png"));
    d.folder.write(QStringLiteral("0.png"), png(5, 5, qRgb(9, 9, 9)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Moving the modification time a minute ahead makes the change visible even when the rewrite
    // lands within the file system's timestamp resolution.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    const CachedImage after = d.get(0);
    EXPECT_EQ(after.image().width(), 5);
    EXPECT_EQ(before.image().width(), 2);  // the old one is still whole
    // The new decode replaces the stale entry and does not sit beside it.
    EXPECT_EQ(d.cache.count(), 1);
}

TEST(ImageCache, AnImageThatCannotBeDecodedLeavesNoEntry)
{
    DiskCache d;
    d.folder.write(QStringLiteral("bad.png"), "garbage");
    // Undecodable bytes and a missing file both return a null image, even when asked for in use,
    // and neither adds an entry; lastError keeps a reason.
    EXPECT_TRUE(d.cache.getImage(QStringLiteral("bad.png"), true).isNull());
    EXPECT_TRUE(d.cache.getImage(QStringLiteral("none.png"), true).isNull());
    EXPECT_EQ(d.cache.count(), 0);
    EXPECT_FALSE(d.cache.lastError().isEmpty());
}

TEST(ImageCache, RegionsByTransparentColourAndSize)
{
    DiskCache d;
    QImage img = solid(4, 4, qRgb(255, 0, 0));
    img.setPixel(0, 3, qRgb(0, 255, 0));  // bottom left: the image's own transparent colour
    img.setPixel(3, 0, qRgb(0, 0, 255));
    d.folder.write(QStringLiteral("shape.bmp"), encodeImage(img, "BMP"));
    d.folder.write(QStringLiteral("alpha.png"),
                   encodeImage(solid(4, 4, qRgba(0, 0, 0, 0), QImage::Format_ARGB32), "PNG"));
    const QString name = QStringLiteral("shape.bmp");

    // kNoTransparency asks for no region at all.
    EXPECT_FALSE(d.cache.getImage(name, false, kNoTransparency).hasRegion);
    const CachedImage own = d.cache.getImage(name, false, kOwnTransparentColour);
    ASSERT_TRUE(own.hasRegion);
    EXPECT_FALSE(own.region.contains(QPoint(0, 3)));
    EXPECT_TRUE(own.region.contains(QPoint(3, 0)));
    const CachedImage blue = d.cache.getImage(name, false, 0x00FF0000);  // 0x00BBGGRR
    EXPECT_TRUE(blue.region.contains(QPoint(0, 3)));
    EXPECT_FALSE(blue.region.contains(QPoint(3, 0)));
    // At 8x8 the region is scaled by 2: the blue pixel at (3, 0) covers (6..7, 0..1), so (7, 0)
    // stays out while the bounds span the full 8x8.
    const CachedImage big = d.cache.getImage(name, false, 0x00FF0000, 8, 8);
    EXPECT_EQ(big.region.boundingRect(), QRect(0, 0, 8, 8));
    EXPECT_FALSE(big.region.contains(QPoint(7, 0)));
    EXPECT_EQ(big.image().size(), QSize(4, 4));  // the image itself keeps its size
    // An image with an alpha channel gets no region.
    EXPECT_FALSE(d.cache.getImage(QStringLiteral("alpha.png"), false, kOwnTransparentColour).hasRegion);
    // In use with a region: a request for another colour gets none.
    d.cache.getImage(name, true, 0x00FF0000);
    // The pinned entry keeps its blue region. A request for another colour then gets no region
    // instead of replacing it, while the same colour still gets one.
    EXPECT_FALSE(d.cache.getImage(name, false, kOwnTransparentColour).hasRegion);
    EXPECT_TRUE(d.cache.getImage(name, false, 0x00FF0000).hasRegion);
}

// An object of the largest size the window system holds (32767 x 32767)
// gets its region from a bounded copy of the image, scaled up: never a copy
// of gigabytes at the object's own size.
TEST(ImageCache, RegionOfAHugeObjectComesFromABoundedCopy)
{
    DiskCache d;
    QImage img = solid(4, 4, qRgb(255, 0, 0));
    img.setPixel(0, 3, qRgb(0, 255, 0));  // the image's own transparent colour
    d.folder.write(QStringLiteral("shape.bmp"), encodeImage(img, "BMP"));
    const int side = 32767;
    // 32767 x 32767 is more than a billion pixels at full size.
    const CachedImage huge = d.cache.getImage(QStringLiteral("shape.bmp"), false, kOwnTransparentColour, side, side);
    ASSERT_TRUE(huge.hasRegion);
    const QRect bounds = huge.region.boundingRect();
    EXPECT_EQ(bounds.topLeft(), QPoint(0, 0));
    // The tolerance of 8 allows for rounding when a smaller copy is scaled up to the requested
    // side.
    EXPECT_NEAR(bounds.width(), side, 8);
    EXPECT_NEAR(bounds.height(), side, 8);
    // The transparent corner stays out, the opaque rest is in.
    EXPECT_FALSE(huge.region.contains(QPoint(10, side - 10)));
    EXPECT_TRUE(huge.region.contains(QPoint(side - 10, 10)));
    EXPECT_TRUE(huge.region.contains(QPoint(side / 2, side / 2)));
}

TEST(ImagePaint, StretchSizesAreBounded)
{
    // Each result must stay within kMaxStretchedPixels and within 1 of the expected side. 4096 x
    // 4096 passes unchanged while 32767 x 32767 drops to about 4095 per side, so the limit is
    // about 16777216 pixels. A 1 x 2147483647 request keeps its width and is cut to 16777216 rows.
    const struct {
        QSize asked;
        QSize want;
    } cases[] = {
        {{800, 600}, {800, 600}}, {{4096, 4096}, {4096, 4096}},     {{32767, 32767}, {4095, 4095}},
        {{32767, 1}, {32767, 1}}, {{1, 2147483647}, {1, 16777216}}, {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        const QSize got = boundedStretchSize(c.asked);
        // The product is taken in qint64 so that a result breaking the bound could not wrap around
        // in int.
        EXPECT_LE(qint64(got.width()) * got.height(), kMaxStretchedPixels)
            << c.asked.width() << "x" << c.asked.height();
        EXPECT_NEAR(got.width(), c.want.width(), 1) << c.asked.width() << "x" << c.asked.height();
        EXPECT_NEAR(got.height(), c.want.height(), 1) << c.asked.width() << "x" << c.asked.height();
    }
    // stretchedImage keeps the same bound, so a 2x2 image asked for at 30000 x 30000 comes back at
    // the bounded size.
    EXPECT_EQ(stretchedImage(solid(2, 2, qRgb(1, 2, 3)), QSize(30000, 30000)).size(),
              boundedStretchSize({30000, 30000}));
}

TEST(ImageCache, LibraryMembersFirstAndImageInfoFromTheDirectory)
{
    TempFolder t;
    FixtureContainer c;
    FixtureMember m;
    // The member is stored with backslashes and mixed case; the lookups below use other cases and
    // forward slashes.
    m.name = "C:\\Pub\\pic.png";
    m.kind = 3;
    m.data = png(3, 4, qRgb(1, 1, 1));
    m.width = 300;  // the directory's answer, deliberately not the file's
    m.height = 400;
    m.alpha = 1;
    c.members.append(m);
    c.add("C:\\Pub\\plain.png", png(6, 2, qRgb(2, 2, 2)), true, 0);
    c.add("strip.stp", strip(png(2, 2, qRgb(5, 5, 5)), 77, 'a', 'b'), false, 0);
    // packed.stp holds the same bytes as strip.stp but is added with the third argument true, and
    // stripImage returns null for it.
    c.add("packed.stp", strip(png(2, 2, qRgb(5, 5, 5)), 77, 'a', 'b'), true, 0);
    // nostrip.stp starts with "XX" instead of the strip marker.
    c.add("nostrip.stp", "XX" + QByteArray(40, '\0'), false, 0);
    ContainerLibrary lib;
    // open returns 0 on success here; the cache is then given only the library.
    ASSERT_EQ(lib.open(c.writeTo(t.file(QStringLiteral("pub.exe")))), 0);
    ImageCache cache(&lib);

    // A lower-case path with an upper-case file name still finds the member, so the lookup ignores
    // case.
    const ImageInfo info = cache.imageInfo(QStringLiteral("c:\\pub\\PIC.png"));
    EXPECT_TRUE(info.ok);
    // 300 x 400 and the alpha flag come from the member's directory fields, not from the 3x4 PNG.
    EXPECT_EQ(info.width, 300);
    EXPECT_EQ(info.height, 400);
    EXPECT_TRUE(info.hasAlpha);
    const ImageInfo plain = cache.imageInfo(QStringLiteral("C:\\Pub\\plain.png"));
    EXPECT_EQ(plain.width, 6);  // another kind: from its header
    EXPECT_EQ(cache.getImage(QStringLiteral("C:\\Pub\\pic.png"), false).image().size(), QSize(3, 4));
    // Forward slashes find the member stored with backslashes.
    EXPECT_EQ(cache.getImage(QStringLiteral("C:/Pub/plain.png"), false).image().size(), QSize(6, 2));

    StripHeader h;
    const CachedImage s = cache.stripImage(QStringLiteral("strip.stp"), &h);
    ASSERT_FALSE(s.isNull()) << qPrintable(cache.lastError());
    // 16 and 77 are the two integers written by strip(), and tail holds 'a' and 'b'.
    EXPECT_EQ(h.offset, 16);
    EXPECT_EQ(h.value, 77);
    EXPECT_EQ(h.tail[0], 'a');
    EXPECT_EQ(h.tail[1], 'b');
    // stripImage leaves its entry in use.
    EXPECT_TRUE(cache.inUse(QStringLiteral("strip.stp")));
    EXPECT_TRUE(cache.stripImage(QStringLiteral("packed.stp")).isNull());
    EXPECT_TRUE(cache.stripImage(QStringLiteral("nostrip.stp")).isNull());
}

TEST(ImageCache, StripFromDiskAndFromAStream)
{
    DiskCache d;
    d.folder.write(QStringLiteral("walk.stp"), strip(png(3, 1, qRgb(4, 4, 4)), 5, 'x', 'y'));
    StripHeader h;
    const CachedImage s = d.cache.stripImage(QStringLiteral("walk.stp"), &h);
    ASSERT_FALSE(s.isNull()) << qPrintable(d.cache.lastError());
    EXPECT_EQ(s.image().width(), 3);
    EXPECT_EQ(h.value, 5);

    QBuffer b;
    b.setData(png(9, 1, 0));
    b.open(QIODevice::ReadOnly);
    // The image is stored under the given name. No file named from-stream exists in the folder, so
    // the later lookup in another case is served from the cache.
    EXPECT_EQ(d.cache.getImageFromStream(QStringLiteral("from-stream"), b, false).image().width(), 9);
    EXPECT_EQ(d.cache.getImage(QStringLiteral("FROM-STREAM"), false).image().width(), 9);  // now cached
}
