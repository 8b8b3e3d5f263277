/*
 * Checks the decoders behind decodeImageData, decodeImageFile and decodeImageStream. Each format
 * must round-trip with its size, alpha flag and lower-case format name, GIF frames must keep their
 * timing, streams are read from their current position, and bad input fails with a message.
 * readImageInfo is checked against the same bytes. Two ImagePaint tests check blended, stretched
 * drawing and opaque regions built from a transparent colour.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QPainter>

#include "image_fixtures.h"
#include "imaging/image_decoder.h"
#include "imaging/image_info.h"
#include "imaging/image_paint.h"
#include "support/temp_folder.h"

using namespace tavrin;
using namespace tavrin::test;

TEST(ImageDecoder, DecodesEachFormatWithItsSizeAndAlpha)
{
    // Half-transparent red, used for both the PNG and the TIFF alpha cases.
    QImage alpha = solid(7, 5, qRgba(255, 0, 0, 128), QImage::Format_ARGB32);
    struct Case {
        const char* format;
        QImage image;
        bool hasAlpha;
        const char* name;
    } cases[] = {
        {"PNG", alpha, true, "png"},
        {"PNG", solid(7, 5, qRgb(0, 0, 255)), false, "png"},
        {"JPEG", solid(16, 8, qRgb(0, 128, 0)), false, "jpeg"},
        {"BMP", solid(3, 9, qRgb(10, 20, 30)), false, "bmp"},
        {"TIFF", solid(4, 6, qRgb(200, 100, 50)), false, "tiff"},
        {"TIFF", alpha, true, "tiff"},
    };
    for (const Case& c : cases) {
        const QByteArray data = encodeImage(c.image, c.format);
        // An empty result means Qt has no writer for the format, which stops the test.
        ASSERT_FALSE(data.isEmpty()) << c.format << " writer missing";
        const DecodedImage d = decodeImageData(data);
        ASSERT_FALSE(d.isNull()) << c.format << ": " << qPrintable(d.error);
        EXPECT_EQ(d.format, QByteArray(c.name));
        EXPECT_EQ(d.width(), c.image.width()) << c.format;
        EXPECT_EQ(d.height(), c.image.height()) << c.format;
        EXPECT_EQ(d.hasAlpha, c.hasAlpha) << c.format;
        EXPECT_FALSE(d.animated());
        // readImageInfo reads from a device, so the bytes go through a QBuffer opened for reading.
        const ImageInfo info = [&] {
            QBuffer b;
            b.setData(data);
            b.open(QIODevice::ReadOnly);
            return readImageInfo(b);
        }();
        EXPECT_TRUE(info.ok) << c.format;
        EXPECT_EQ(info.width, c.image.width());
    }
}

TEST(ImageDecoder, AnimatedGifKeepsItsFramesAndTiming)
{
    // Delays are given in hundredths of a second and read back in milliseconds: 10, 30 and 5
    // become 100, 300 and 50. Index 0 is black and index 1 is white, hence red 0 and then 255.
    const DecodedImage d = decodeImageData(makeGif({{10, 0}, {30, 1}, {5, 0}}, true));
    ASSERT_FALSE(d.isNull()) << qPrintable(d.error);
    EXPECT_EQ(d.format, QByteArray("gif"));
    ASSERT_TRUE(d.animated());
    ASSERT_EQ(d.frames.size(), 3);
    EXPECT_EQ(d.frames[0].delayMs, 100);
    EXPECT_EQ(d.frames[1].delayMs, 300);
    EXPECT_EQ(d.frames[2].delayMs, 50);
    EXPECT_EQ(qRed(d.frames[0].image.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(d.frames[1].image.pixel(0, 0)), 255);
    // The loop block that makeGif writes when loop is true yields loopCount -1.
    EXPECT_EQ(d.loopCount, -1);
    EXPECT_FALSE(d.hasAlpha);
}

TEST(ImageDecoder, StillGifIsNotAnimated)
{
    // One frame with no loop block is a still image; index 1 gives white.
    const DecodedImage d = decodeImageData(makeGif({{0, 1}}, false));
    ASSERT_FALSE(d.isNull()) << qPrintable(d.error);
    EXPECT_FALSE(d.animated());
    EXPECT_EQ(d.image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(ImageDecoder, FromAFileAndFromAStreamPosition)
{
    TempFolder t;
    const QByteArray png = encodeImage(solid(2, 3, qRgb(1, 2, 3)), "PNG");
    const DecodedImage f = decodeImageFile(t.write(QStringLiteral("a.png"), png));
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f.height(), 3);
    QBuffer b;
    b.setData("prefix" + png);
    b.open(QIODevice::ReadOnly);
    // Seeking past the six-byte prefix shows that decoding starts at the stream's current
    // position.
    b.seek(6);
    const DecodedImage s = decodeImageStream(b);
    ASSERT_FALSE(s.isNull()) << qPrintable(s.error);
    EXPECT_EQ(s.width(), 2);
    EXPECT_TRUE(decodeImageFile(t.file(QStringLiteral("missing.png"))).isNull());
}

TEST(ImageDecoder, BadInputFailsWithAReason)
{
    const QByteArray png = encodeImage(solid(20, 20, qRgb(1, 2, 3)), "PNG");
    // Empty data, plain text, the first 40 bytes of a PNG and 4096 bytes of 0xFF must each fail.
    const QByteArray inputs[] = {QByteArray(), QByteArray("not an image at all"), png.left(40),
                                 QByteArray(4096, '\xFF')};
    for (const QByteArray& in : inputs) {
        const DecodedImage d = decodeImageData(in);
        EXPECT_TRUE(d.isNull());
        EXPECT_FALSE(d.error.isEmpty());
    }
    DecodeLimits small;
    small.maxPixels = 100;
    // A 20x20 PNG is 400 pixels, over the maxPixels of 100, so it is refused as too large.
    EXPECT_TRUE(decodeImageData(png, small).error.contains(QStringLiteral("too large")));
}

TEST(ImagePaint, DrawsStretchedAndBlended)
{
    QImage canvas = solid(4, 4, qRgb(255, 255, 255));
    {
        QPainter p(&canvas);
        // Red at opacity 0.5 over white keeps red at 255 and halves green to about 128. The 1x1
        // source is stretched over the whole 4x2 band, so (3, 1) is covered.
        drawImage(p, QRect(0, 0, 4, 2), solid(1, 1, qRgb(255, 0, 0)), 0.5, false);
        drawImage(p, QRect(0, 2, 4, 2), solid(1, 1, qRgb(0, 0, 255)), 1.0, false);
    }
    const QRgb half = canvas.pixel(3, 1);
    EXPECT_EQ(qRed(half), 255);
    EXPECT_NEAR(qGreen(half), 128, 2);
    EXPECT_EQ(canvas.pixel(3, 3), qRgb(0, 0, 255));
    // stretchedImage returns exactly the size asked for when that size is small.
    EXPECT_EQ(stretchedImage(solid(1, 1, 0), QSize(5, 6)).size(), QSize(5, 6));
}

TEST(ImagePaint, OpaqueRegionLeavesOutTheTransparentColour)
{
    QImage img = solid(3, 2, qRgb(255, 255, 255));
    img.setPixel(1, 0, qRgb(0, 0, 0));
    img.setPixel(0, 1, qRgb(0, 0, 0));
    // The bottom-left pixel (0, 1) is black, and that is the colour ownTransparentColour picks.
    EXPECT_EQ(ownTransparentColour(img), qRgb(0, 0, 0));
    const QRegion r = opaqueRegion(img, ownTransparentColour(img));
    EXPECT_TRUE(r.contains(QPoint(0, 0)));
    EXPECT_FALSE(r.contains(QPoint(1, 0)));
    EXPECT_TRUE(r.contains(QPoint(2, 0)));
    EXPECT_FALSE(r.contains(QPoint(0, 1)));
    EXPECT_TRUE(r.contains(QPoint(1, 1)));
    // Taking out white leaves the two black pixels, which share no row or column, so the region
    // has two rectangles.
    EXPECT_EQ(opaqueRegion(img, colourFromBgr(0x00FFFFFF)).rectCount(), 2);
    // colourFromBgr reads the low byte as red.
    EXPECT_EQ(colourFromBgr(0x000000FF), qRgb(255, 0, 0));
}
