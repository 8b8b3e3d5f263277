/*
 * Reads width, height and alpha from an image's header without decoding pixels. A PCX 128-byte
 * header is parsed by hand; every other format goes to QImageReader's header queries.
 * readImageInfo(path) opens the file and calls the device version; a failed open or an unreadable
 * header gives ok false.
 */
#include "imaging/image_info.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <QtGui/QImageReader>

namespace tavrin {

ImageInfo readPcxInfo(const QByteArray& h)
{
    ImageInfo info;
    // A header shorter than 128 bytes or not starting with 0x0A gives ok false.
    if (h.size() < 128 || static_cast<unsigned char>(h[0]) != 0x0A)
        return info;
    const auto u16 = [&h](int at) { return qFromLittleEndian<quint16>(h.constData() + at); };
    // The bounds are inclusive: xmin 0 and xmax 639 give width 640.
    const int xmin = u16(4), ymin = u16(6), xmax = u16(8), ymax = u16(10);
    if (xmax < xmin || ymax < ymin)
        return info;
    const int bitsPerPlane = static_cast<unsigned char>(h[3]);
    const int planes = static_cast<unsigned char>(h[65]);
    info.ok = true;
    info.width = xmax - xmin + 1;
    info.height = ymax - ymin + 1;
    // Four 8-bit planes are the only layout reported as alpha, matching decodePcx.
    info.hasAlpha = planes == 4 && bitsPerPlane == 8;
    return info;
}

ImageInfo readImageInfo(QIODevice& device)
{
    ImageInfo info;
    // peek leaves the device position alone, so QImageReader still starts at the header. A PCX
    // header that fails to parse falls through to Qt.
    const QByteArray head = device.peek(128);
    if (head.size() >= 128 && static_cast<unsigned char>(head[0]) == 0x0A && static_cast<unsigned char>(head[1]) <= 5)
        if (ImageInfo pcx = readPcxInfo(head); pcx.ok)
            return pcx;
    QImageReader reader(&device);
    const QSize size = reader.size();
    if (!size.isValid())
        return info;
    info.ok = true;
    info.width = size.width();
    info.height = size.height();
    // Only four-channel formats of 8 or 16 bits count as alpha; an indexed format with a
    // transparent entry does not.
    const QImage::Format f = reader.imageFormat();
    info.hasAlpha = f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied ||
        f == QImage::Format_RGBA8888 || f == QImage::Format_RGBA8888_Premultiplied || f == QImage::Format_RGBA64 ||
        f == QImage::Format_RGBA64_Premultiplied;
    return info;
}

ImageInfo readImageInfo(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return readImageInfo(f);
}

bool isImageExtension(const QString& e)
{
    // The dot is required and case is ignored: ".JPG" matches, but "jpg" does not.
    static const char* const kExt[] = {".png", ".jpg", ".jpeg", ".jpe",  ".gif",
                                       ".bmp", ".dib", ".tif",  ".tiff", ".pcx"};
    for (const char* x : kExt)
        if (e.compare(QLatin1String(x), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace tavrin
