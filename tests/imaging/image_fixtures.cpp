/*
 * Builds image bytes in memory for the imaging tests: Qt encodings through QImageWriter, solid
 * images, hand-assembled GIFs of 1x1 frames, and PCX files with optional run-length encoding and
 * palettes. Each builder returns a QByteArray that the tests pass straight to the decoders.
 */
#include "image_fixtures.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtGui/QImageWriter>

namespace tavrin::test {

QByteArray encodeImage(const QImage& image, const char* format)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, format);
    // A format that Qt cannot write gives an empty array, which callers check.
    if (!w.write(image))
        return {};
    return out;
}

QImage solid(int w, int h, QRgb colour, QImage::Format format)
{
    QImage img(w, h, format);
    img.fill(colour);
    return img;
}

namespace {
// Appends v as two bytes, low byte first, the order used for the GIF fields below.
void le16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
}  // namespace

QByteArray makeGif(const QList<GifFrame>& frames, bool loop)
{
    QByteArray g = "GIF89a";
    le16(g, 1);
    le16(g, 1);
    g.append(char(0xF0)).append(char(0)).append(char(0));  // global table of 2 colours
    g.append(QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
    if (loop)
        g.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (const GifFrame& f : frames) {
        g.append(QByteArray("\x21\xF9\x04\x00", 4));
        // The delay is written as given, in hundredths of a second.
        le16(g, f.delayCs);
        g.append(char(0)).append(char(0));
        g.append(char(0x2C));
        le16(g, 0);
        le16(g, 0);
        le16(g, 1);
        le16(g, 1);
        g.append(char(0));
        // LZW, minimum code size 2: clear (4), the index, end (5), 3 bits each.
        const int codes = 4 | (f.index << 3) | (5 << 6);
        // After the minimum code size comes a block of two bytes. For index 1, codes = 4 | 8 | 320
        // = 332, written as 0x4C then 0x01, and a zero length ends the data.
        g.append(char(2)).append(char(2)).append(char(codes & 0xFF)).append(char(codes >> 8)).append(char(0));
    }
    g.append(char(0x3B));
    return g;
}

QByteArray makePcx(const PcxLayout& s)
{
    // A bytesPerLine of 0 means the tight width: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes.
    const int bpl = s.bytesPerLine ? s.bytesPerLine : (s.width * s.bits + 7) / 8;
    QByteArray h(128, '\0');
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = s.rle ? 1 : 0;
    h[3] = char(s.bits);
    qToLittleEndian<quint16>(0, h.data() + 4);
    qToLittleEndian<quint16>(0, h.data() + 6);
    // The header stores the last column and the last row, width - 1 and height - 1.
    qToLittleEndian<quint16>(quint16(s.width - 1), h.data() + 8);
    qToLittleEndian<quint16>(quint16(s.height - 1), h.data() + 10);
    if (!s.headerPalette.isEmpty())
        h.replace(16, 48, s.headerPalette.left(48));
    h[65] = char(s.planes);
    qToLittleEndian<quint16>(quint16(bpl), h.data() + 66);
    h[68] = 1;
    QByteArray body;
    for (const QByteArray& row : s.rows) {
        if (!s.rle) {
            body += row;
            continue;
        }
        // Runs hold at most 63 bytes. A single byte with both top bits set still gets a count byte
        // so it cannot be read as a count: row 00 01 C5 00 becomes 00 01 C1 C5 00.
        for (qsizetype i = 0; i < row.size();) {
            qsizetype n = 1;
            while (i + n < row.size() && row[i + n] == row[i] && n < 63)
                ++n;
            const auto b = static_cast<unsigned char>(row[i]);
            if (n > 1 || (b & 0xC0) == 0xC0)
                body.append(char(0xC0 | n));
            body.append(row[i]);
            i += n;
        }
    }
    QByteArray out = h + body;
    // The 256-colour palette follows the body after a 0x0C byte.
    if (!s.palette256.isEmpty())
        out += char(0x0C) + s.palette256;
    return out;
}

}  // namespace tavrin::test
