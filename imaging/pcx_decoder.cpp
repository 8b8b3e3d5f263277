/*
 * Decodes PCX data into 32-bit QImages. decodePcx checks the header through looksLikePcx and
 * readPcxInfo, then refuses oversized images, unsupported plane and bit layouts, and lines too
 * short for the width. It builds the palette, then fills each scan line, through RleReader when
 * the encoding byte is 1 and by plain copy otherwise, and expands it pixel by pixel. RleReader
 * keeps its position and any unfinished run between calls, so one reader serves all rows in order.
 * Data that runs out leaves zero bytes in the remaining lines.
 */
#include "imaging/pcx_decoder.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>

#include "imaging/image_info.h"

namespace tavrin {
namespace {

constexpr int kHeaderSize = 128;

// The 16 colours of the EGA default palette, for files that leave theirs empty.
constexpr QRgb kEgaPalette[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

// Reads the run-length coded scan lines one at a time.
class RleReader {
public:
    // Keeps a reference to data, which must outlive the reader.
    RleReader(const QByteArray& data, qsizetype from) : d_(data), at_(from) {}
    // Fills `line` with decoded bytes; returns false when the data ran out.
    // Runs may cross line ends, as some writers let them.
    bool readLine(QByteArray& line)
    {
        qsizetype filled = 0;
        const qsizetype n = line.size();
        while (filled < n) {
            // Pending run bytes are written in bulk, at most the space left in this line; the rest
            // carries to the next call.
            if (runLeft_ > 0) {
                const qsizetype k = std::min<qsizetype>(runLeft_, n - filled);
                std::memset(line.data() + filled, runByte_, size_t(k));
                filled += k;
                runLeft_ -= int(k);
                continue;
            }
            // Running out of data zero-fills the rest of the line; a later call does the same.
            if (at_ >= d_.size()) {
                std::memset(line.data() + filled, 0, size_t(n - filled));
                return false;
            }
            const auto b = static_cast<unsigned char>(d_[at_++]);
            // A byte with its top two bits set starts a run: the low six bits are the count (0 to
            // 63) and the next byte is the value. For example, 0xC5 0x20 gives five bytes of 0x20,
            // and a count of 0 adds nothing. Bytes below 0xC0 are literals.
            if ((b & 0xC0) == 0xC0) {
                // A run marker as the final byte has no value to repeat, so it is treated as the
                // end of the data.
                if (at_ >= d_.size()) {
                    std::memset(line.data() + filled, 0, size_t(n - filled));
                    return false;
                }
                runLeft_ = b & 0x3F;
                runByte_ = d_[at_++];
            } else {
                line[filled++] = char(b);
            }
        }
        return true;
    }
    qsizetype position() const { return at_; }

private:
    const QByteArray& d_;
    qsizetype at_;
    int runLeft_ = 0;
    char runByte_ = 0;
};

int bit(const QByteArray& line, qsizetype offset, int x)
{
    // Bits run most significant first: x 0 is bit 7 of the plane's first byte. Bytes past the end
    // of the buffer read as 0.
    const qsizetype byte = offset + x / 8;
    if (byte >= line.size())
        return 0;
    return (static_cast<unsigned char>(line[byte]) >> (7 - x % 8)) & 1;
}

}  // namespace

bool looksLikePcx(const QByteArray& head)
{
    // Byte 1 must be a version from 0 to 5 and byte 2 an encoding of 0 (raw) or 1 (run-length); a
    // full 128-byte header is required.
    return head.size() >= kHeaderSize && static_cast<unsigned char>(head[0]) == 0x0A &&
        static_cast<unsigned char>(head[1]) <= 5 && static_cast<unsigned char>(head[2]) <= 1;
}

PcxResult decodePcx(const QByteArray& data)
{
    PcxResult r;
    if (!looksLikePcx(data)) {
        r.error = QStringLiteral("not a PCX image");
        return r;
    }
    const ImageInfo info = readPcxInfo(data.left(kHeaderSize));
    if (!info.ok || info.width <= 0 || info.height <= 0) {
        r.error = QStringLiteral("the PCX header has no valid size");
        return r;
    }
    // Checked before allocation: the cap of 64 M pixels is 256 MB at 4 bytes a pixel.
    if (qint64(info.width) * info.height > kMaxPcxPixels) {
        r.error = QStringLiteral("the PCX image is too large (%1 x %2)").arg(info.width).arg(info.height);
        return r;
    }
    const auto u8 = [&data](int at) { return static_cast<unsigned char>(data[at]); };
    const int bits = u8(3);
    const int planes = u8(65);
    const int encoding = u8(2);
    const int bytesPerLine = qFromLittleEndian<quint16>(data.constData() + 66);
    const int w = info.width, h = info.height;
    // One plane of 1, 2, 4 or 8 bits, two to four 1-bit planes, or three or four 8-bit planes;
    // anything else is refused.
    const bool supported = (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) ||
        (bits == 1 && planes >= 2 && planes <= 4) || (bits == 8 && (planes == 3 || planes == 4));
    if (!supported) {
        r.error = QStringLiteral("PCX images with %1 planes of %2 bits are not supported").arg(planes).arg(bits);
        return r;
    }
    // Each plane's line must hold width times bits. At width 100 and 1 bit, 13 bytes (104 bits)
    // pass and 12 (96 bits) fail.
    if (bytesPerLine <= 0 || qint64(bytesPerLine) * 8 < qint64(w) * bits) {
        r.error = QStringLiteral("the PCX header's line length is too short for its width");
        return r;
    }

    // The palette: 16 colours in the header, or 256 after a 0x0C marker at the end.
    QList<QRgb> palette(256, qRgb(0, 0, 0));
    // Indexed layouts are one plane of any depth, or 1-bit planes combined into an index; three or
    // four 8-bit planes carry colour directly and use no palette.
    const bool paletted = planes == 1 || bits == 1;
    if (paletted) {
        // Four 1-bit planes give 16 colours; one 8-bit plane gives 256.
        const int colours = 1 << (bits * planes);
        // Monochrome is fixed black and white, whatever the header's palette holds.
        if (colours == 2 && planes == 1) {
            palette[0] = qRgb(0, 0, 0);
            palette[1] = qRgb(255, 255, 255);
        } else if (colours <= 16) {
            bool empty = true;
            for (int i = 0; i < 16; ++i) {
                palette[i] = qRgb(u8(16 + 3 * i), u8(17 + 3 * i), u8(18 + 3 * i));
                if (palette[i] != qRgb(0, 0, 0))
                    empty = false;
            }
            if (empty)
                for (int i = 0; i < 16; ++i)
                    palette[i] = kEgaPalette[i];
        } else {
            // The 256-colour palette takes the last 769 bytes: the 0x0C marker and 256 RGB
            // triples. It must start after the header, otherwise grey levels are used.
            const qsizetype at = data.size() - 769;
            if (at >= kHeaderSize && static_cast<unsigned char>(data[at]) == 0x0C) {
                for (int i = 0; i < 256; ++i)
                    palette[i] = qRgb(static_cast<unsigned char>(data[at + 1 + 3 * i]),
                                      static_cast<unsigned char>(data[at + 2 + 3 * i]),
                                      static_cast<unsigned char>(data[at + 3 + 3 * i]));
            } else {
                for (int i = 0; i < 256; ++i)
                    palette[i] = qRgb(i, i, i);  // no palette: grey levels
            }
        }
    }

    r.hasAlpha = bits == 8 && planes == 4;
    QImage img(w, h, r.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull()) {
        r.error = QStringLiteral("not enough memory for the PCX image");
        return r;
    }
    // One buffer holds every plane of a row, plane p at p times bytesPerLine. Each row rewrites it
    // completely, because readLine fills every byte and the raw path zero-fills what it cannot
    // copy.
    QByteArray line(qsizetype(bytesPerLine) * planes, Qt::Uninitialized);
    RleReader rle(data, kHeaderSize);
    qsizetype rawAt = kHeaderSize;
    for (int y = 0; y < h; ++y) {
        if (encoding == 1) {
            // The result is ignored: rows past the end of the data decode from zero bytes.
            rle.readLine(line);
        } else {
            // Uncompressed rows, rare but allowed.
            const qsizetype k = std::clamp<qsizetype>(data.size() - rawAt, 0, line.size());
            std::memcpy(line.data(), data.constData() + rawAt, size_t(k));
            std::memset(line.data() + k, 0, size_t(line.size() - k));
            rawAt += line.size();
        }
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        const auto byteAt = [&line, bytesPerLine](int plane, int x) {
            return static_cast<unsigned char>(line[qsizetype(plane) * bytesPerLine + x]);
        };
        for (int x = 0; x < w; ++x) {
            if (planes == 1 && bits == 8) {
                out[x] = palette[byteAt(0, x)];
            } else if (planes == 1) {
                // With 2 bits, perByte is 4. For x 5 the shift is 8 - 2 x 2 = 4, so the pixel
                // reads bits 5 and 4 of byte 1.
                const int perByte = 8 / bits;
                const int shift = 8 - bits * (x % perByte + 1);
                out[x] = palette[(byteAt(0, x / perByte) >> shift) & ((1 << bits) - 1)];
            } else if (bits == 1) {
                int index = 0;
                // Plane p supplies bit p of the index, so four planes give indices 0 to 15.
                for (int p = 0; p < planes; ++p)
                    index |= bit(line, qsizetype(p) * bytesPerLine, x) << p;
                out[x] = palette[index];
            } else {
                // Three planes give alpha 255; with four, the fourth plane is alpha, stored
                // unpremultiplied in ARGB32.
                const int a = planes == 4 ? byteAt(3, x) : 255;
                out[x] = qRgba(byteAt(0, x), byteAt(1, x), byteAt(2, x), a);
            }
        }
    }
    r.image = std::move(img);
    return r;
}

}  // namespace tavrin
