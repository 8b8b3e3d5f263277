/*
 * Encodes test animations as GIF89a bytes. writeGif writes the header, a four-entry global palette
 * and an optional looping block. For each frame it then writes a graphic control block and a
 * full-size image, whose indices lzw packs into sub-blocks. le16 writes every 16-bit field.
 */
#include "gif_writer.h"

namespace tavrin::test {

namespace {

// Low byte first: 300 gives 0x2C, then 0x01.
void le16(QByteArray& out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

// LZW with the minimum code size 2 and three-bit codes throughout: a clear
// code before every two pixels keeps the table from growing, which every
// decoder reads.
QByteArray lzw(const QList<quint8>& pixels)
{
    QByteArray bytes;
    quint32 acc = 0;
    int bits = 0;
    // Packs codes least significant bit first. For pixels {1, 2}, the codes 4, 1, 2, 5 become the
    // bytes 0x8C and 0x0A.
    const auto put = [&](int code) {
        acc |= quint32(code) << bits;
        bits += 3;
        while (bits >= 8) {
            bytes.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0)
            put(4);
        // Masking keeps values below 4, so a pixel never collides with the clear code 4 or the end
        // code 5.
        put(pixels[i] & 3);
    }
    put(5);
    if (bits > 0)
        bytes.append(char(acc & 0xFF));
    QByteArray blocks;
    // The minimum code size comes first. The data then goes out in sub-blocks of at most 255
    // bytes, each after its length, ending with a zero-length block.
    blocks.append(char(2));
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
        const QByteArray part = bytes.mid(at, 255);
        blocks.append(char(part.size()));
        blocks.append(part);
    }
    blocks.append(char(0));
    return blocks;
}

}  // namespace

QByteArray writeGif(QSize size, const QList<QRgb>& palette, const QList<GifFrameData>& frames, bool loop)
{
    QByteArray g = "GIF89a";
    le16(g, size.width());
    le16(g, size.height());
    g.append(char(0xF1)).append(char(0)).append(char(0));  // a global table of 4 colours
    for (int i = 0; i < 4; ++i) {
        // Missing palette entries are black; entries past the fourth are ignored.
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        g.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    if (loop)
        g.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (const GifFrameData& f : frames) {
        g.append(QByteArray("\x21\xF9\x04", 3));
        // Disposal 1 (keep), the transparent flag.
        g.append(char((1 << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
        le16(g, f.delayCs);
        g.append(char(f.transparentIndex >= 0 ? f.transparentIndex : 0)).append(char(0));
        g.append(char(0x2C));
        le16(g, 0);
        le16(g, 0);
        le16(g, size.width());
        le16(g, size.height());
        g.append(char(0));
        g.append(lzw(f.pixels));
    }
    g.append(char(0x3B));
    return g;
}

GifFrameData solidFrame(QSize size, quint8 index, int delayCs)
{
    GifFrameData f;
    // Multiplied in qsizetype so the pixel count does not overflow int.
    f.pixels = QList<quint8>(qsizetype(size.width()) * size.height(), index);
    f.delayCs = delayCs;
    return f;
}

}  // namespace tavrin::test
