/*
 * Feeds PCX files built by makePcx to decodeImageData and decodePcx. The images are 8-bit
 * paletted, 24- and 32-bit planar, monochrome and 16-colour planar, followed by truncated,
 * oversized, inconsistent and randomly corrupted files. The pixel checks trace each byte through
 * the palette or the plane layout.
 */
#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>

#include "image_fixtures.h"
#include "imaging/image_decoder.h"
#include "imaging/pcx_decoder.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {
// Entry i is (i, 255 - i, 7), so any index can be checked; index 1 gives qRgb(1, 254, 7).
QByteArray palette256()
{
    QByteArray p(768, '\0');
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = char(i);
        p[3 * i + 1] = char(255 - i);
        p[3 * i + 2] = char(7);
    }
    return p;
}
}  // namespace

TEST(PcxDecoder, EightBitsWithAPalette)
{
    PcxLayout s;
    s.width = 3;
    s.height = 2;
    s.bytesPerLine = 4;  // padded to even, as writers do
    // 0xC5 has both top bits set, so makePcx writes it with a count byte; the decoder must return
    // the value and not treat it as a run.
    s.rows = {QByteArray("\x00\x01\xC5\x00", 4), QByteArray("\xFF\xFF\xFF\x00", 4)};
    s.palette256 = palette256();
    const DecodedImage d = decodeImageData(makePcx(s));
    ASSERT_FALSE(d.isNull()) << qPrintable(d.error);
    EXPECT_EQ(d.format, QByteArray("pcx"));
    EXPECT_EQ(d.image.size(), QSize(3, 2));
    EXPECT_FALSE(d.hasAlpha);
    EXPECT_EQ(d.image.pixel(1, 0), qRgb(1, 254, 7));
    EXPECT_EQ(d.image.pixel(2, 0), qRgb(0xC5, 255 - 0xC5, 7));
    EXPECT_EQ(d.image.pixel(0, 1), qRgb(255, 0, 7));
}

TEST(PcxDecoder, TrueColourPlanesAndAlpha)
{
    PcxLayout s;
    s.width = 2;
    s.height = 1;
    s.bits = 8;
    s.planes = 3;
    // Each plane holds bytesPerLine = 2 bytes: red 10 20, green 30 40, blue 50 60 (hex). Pixel 0
    // takes the first byte of each plane.
    s.rows = {QByteArray("\x10\x20"
                         "\x30\x40"
                         "\x50\x60",
                         6)};
    DecodedImage d = decodeImageData(makePcx(s));
    ASSERT_FALSE(d.isNull()) << qPrintable(d.error);
    EXPECT_EQ(d.image.pixel(0, 0), qRgb(0x10, 0x30, 0x50));
    EXPECT_EQ(d.image.pixel(1, 0), qRgb(0x20, 0x40, 0x60));
    // A fourth plane adds alpha, 0x80 for pixel 0.
    s.planes = 4;
    s.rows = {QByteArray("\x10\x20"
                         "\x30\x40"
                         "\x50\x60"
                         "\x80\xFF",
                         8)};
    d = decodeImageData(makePcx(s));
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(d.hasAlpha);
    EXPECT_EQ(qAlpha(d.image.pixel(0, 0)), 0x80);
}

TEST(PcxDecoder, MonochromeAndSixteenColourPlanes)
{
    PcxLayout mono;
    mono.width = 10;
    mono.height = 1;
    mono.bits = 1;
    mono.bytesPerLine = 2;
    mono.rows = {QByteArray("\xA0\x40", 2)};  // 1010 0000 0100 0000
    const DecodedImage m = decodeImageData(makePcx(mono));
    ASSERT_FALSE(m.isNull()) << qPrintable(m.error);
    // A set bit is white and a clear bit is black. Pixel 9 is the second bit of the second byte,
    // which is set in 0x40.
    EXPECT_EQ(m.image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(m.image.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(m.image.pixel(9, 0), qRgb(255, 255, 255));

    PcxLayout ega;
    ega.width = 2;
    ega.height = 1;
    ega.bits = 1;
    ega.planes = 4;
    ega.bytesPerLine = 2;
    // Pixel 0 has bits in planes 0 and 2 (index 5), pixel 1 in plane 3 (index 8).
    ega.rows = {QByteArray("\x80\x00"
                           "\x00\x00"
                           "\x80\x00"
                           "\x40\x00",
                           8)};
    const DecodedImage e = decodeImageData(makePcx(ega));
    ASSERT_FALSE(e.isNull()) << qPrintable(e.error);
    EXPECT_EQ(e.image.pixel(0, 0), qRgb(0xAA, 0x00, 0xAA));  // the default EGA palette
    EXPECT_EQ(e.image.pixel(1, 0), qRgb(0x55, 0x55, 0x55));
}

TEST(PcxDecoder, HostileFilesNeverReadOutOfBounds)
{
    PcxLayout s;
    s.width = 4;
    s.height = 4;
    s.rows = {QByteArray(4, 'a'), QByteArray(4, 'b'), QByteArray(4, 'c'), QByteArray(4, 'd')};
    const QByteArray good = makePcx(s);
    // Truncated data: the rows it has, the rest black.
    const DecodedImage cut = decodeImageData(good.left(128 + 5));
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut.image.pixel(3, 3), qRgb(0, 0, 0));
    // A run that promises more than there is, at the very end.
    EXPECT_FALSE(decodeImageData(good.left(128) + QByteArray("\xFF", 1)).isNull());

    PcxLayout huge = s;
    huge.width = 65535;
    huge.height = 65535;
    EXPECT_TRUE(decodePcx(makePcx(huge)).error.contains(QStringLiteral("too large")));
    PcxLayout shortLine = s;
    // A line of 1 byte cannot hold 4 pixels of 8 bits, so no image results.
    shortLine.bytesPerLine = 1;
    EXPECT_TRUE(decodePcx(makePcx(shortLine)).image.isNull());
    PcxLayout odd = s;
    // 8 bits in 2 planes is a layout the decoder rejects.
    odd.bits = 8;
    odd.planes = 2;
    EXPECT_TRUE(decodePcx(makePcx(odd)).error.contains(QStringLiteral("not supported")));

    // The fixed seed 7 keeps the 300 corrupted files the same on every run. Each round changes 6
    // random bytes and then cuts the file to a random length, possibly zero.
    QRandomGenerator rng(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray b = good;
        for (int k = 0; k < 6; ++k)
            b[rng.bounded(int(b.size()))] = char(rng.bounded(256));
        b.truncate(rng.bounded(int(b.size()) + 1));
        const PcxResult r = decodePcx(b);
        // Any result is either no image or an image with a positive width.
        EXPECT_TRUE(r.image.isNull() || r.image.width() > 0);
    }
}
