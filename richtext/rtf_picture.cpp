/*
 * Decodes RTF picture bytes into a QImage within size limits, and maps picture kinds to and from
 * the names stored with a picture. PNG and JPEG bytes go straight to QImageReader, while DIB bytes
 * first get a BMP file header from dibAsBmp. Sizes are checked against PictureLimits from the
 * header before any pixels are decoded.
 */
#include "richtext/rtf_picture.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtGui/QImageReader>

namespace tavrin::richtext {
namespace {

// No bounds check here; callers ensure that four bytes (two for readU16) exist at the given
// offset.
quint32 readU32(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<quint32>(d.data() + at);
}
quint16 readU16(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<quint16>(d.data() + at);
}

// A DIB is a BMP file without its 14-byte file header; the header is built
// here so that Qt's BMP reader can take it. The pixel offset needs the
// header and palette sizes, read with every length checked.
QByteArray dibAsBmp(QByteArrayView dib, const PictureLimits& limits, QString* error)
{
    if (dib.size() < 12) {
        *error = QStringLiteral("bitmap header is truncated");
        return {};
    }
    // headerSize must fit inside the data, so every later read inside the header stays in range.
    const quint32 headerSize = readU32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size())) {
        *error = QStringLiteral("bitmap header size %1 is invalid").arg(headerSize);
        return {};
    }
    // The size is checked here as well: Qt's reader refuses some huge
    // headers without saying why.
    const qint64 width = headerSize == 12 ? readU16(dib, 4) : qAbs(qint64(qint32(readU32(dib, 4))));
    const qint64 height =
        headerSize == 12 ? readU16(dib, 6) : (headerSize >= 12 ? qAbs(qint64(qint32(readU32(dib, 8)))) : 0);
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels) {
        *error = QStringLiteral("picture of %1x%2 pixels is too large").arg(width).arg(height);
        return {};
    }
    quint64 paletteBytes = 0;
    if (headerSize == 12) {  // the old core header: 3-byte palette entries
        const quint16 bits = readU16(dib, 10);
        // Core palettes have 3-byte entries for 2^bits colours, so 8 bits gives 768 bytes; above 8
        // bits there is no palette.
        if (bits <= 8)
            paletteBytes = 3ull << bits;
    } else {
        if (headerSize < 40) {
            *error = QStringLiteral("bitmap header size %1 is invalid").arg(headerSize);
            return {};
        }
        const quint16 bits = readU16(dib, 14);
        const quint32 compression = readU32(dib, 16);
        const quint32 used = readU32(dib, 32);
        // Example: 8 bits and no used count give 256 colours and 1024 bytes, so the pixels start
        // at 14 + 40 + 1024 = 1078. A used count above 256 is capped at 256.
        quint64 colours = used ? used : (bits <= 8 ? (1ull << bits) : 0);
        if (colours > 256)
            colours = 256;
        paletteBytes = colours * 4;
        // With compression 3 or 6, a 40-byte header is followed by 12 or 16 bytes of colour masks,
        // which come before the pixels.
        if (headerSize == 40 && (compression == 3 || compression == 6))
            paletteBytes += compression == 3 ? 12 : 16;
    }
    const quint64 offset = 14 + quint64(headerSize) + paletteBytes;
    // Header plus palette must lie inside the DIB.
    if (offset > quint64(dib.size()) + 14) {
        *error = QStringLiteral("bitmap palette is truncated");
        return {};
    }
    // The file header holds "BM", the file size at offset 2, zeros in the reserved bytes, and the
    // pixel offset at 10.
    QByteArray bmp(14, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + dib.size()), bmp.data() + 2);
    qToLittleEndian<quint32>(quint32(offset), bmp.data() + 10);
    bmp.append(dib.data(), dib.size());
    return bmp;
}

}  // namespace

// Names match pictureKindFromName; other kinds give an empty name.
QString pictureKindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png: return QStringLiteral("png");
    case PictureKind::Jpeg: return QStringLiteral("jpeg");
    case PictureKind::Dib: return QStringLiteral("dib");
    default: return {};
    }
}

PictureKind pictureKindFromName(const QString& name)
{
    if (name == QLatin1String("png"))
        return PictureKind::Png;
    if (name == QLatin1String("jpeg"))
        return PictureKind::Jpeg;
    if (name == QLatin1String("dib"))
        return PictureKind::Dib;
    return PictureKind::None;
}

QImage decodePicture(QByteArrayView data, PictureKind kind, const PictureLimits& limits, QString* error)
{
    QString ignored;
    // error may be null; messages then go to a local string.
    if (!error)
        error = &ignored;
    QByteArray bytes;
    const char* format = nullptr;
    switch (kind) {
    case PictureKind::Png:
        format = "png";
        // PNG and JPEG bytes are passed on as they are.
        bytes = data.toByteArray();
        break;
    case PictureKind::Jpeg:
        format = "jpeg";
        bytes = data.toByteArray();
        break;
    case PictureKind::Dib:
        format = "bmp";
        bytes = dibAsBmp(data, limits, error);
        if (bytes.isEmpty())
            return {};
        break;
    default: *error = QStringLiteral("picture format not supported"); return {};
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // size() reads only the header, so the limits below are checked before read() decodes the
    // pixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        *error = QStringLiteral("picture header is unreadable");
        return {};
    }
    if (size.width() > limits.maxSide || size.height() > limits.maxSide ||
        qint64(size.width()) * size.height() > limits.maxPixels) {
        *error = QStringLiteral("picture of %1x%2 pixels is too large").arg(size.width()).arg(size.height());
        return {};
    }
    QImage image = reader.read();
    // On failure the null image is still returned, with a message carrying the reader's error
    // text.
    if (image.isNull())
        *error = QStringLiteral("picture data is damaged: %1").arg(reader.errorString());
    return image;
}

}  // namespace tavrin::richtext
