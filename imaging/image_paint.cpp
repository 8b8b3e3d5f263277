/*
 * Painting and shaping helpers. drawImage brackets its opacity and smoothing changes in
 * save/restore, so the caller's painter state is unchanged. stretchedImage bounds its target
 * through boundedStretchSize before scaling. opaqueRegion turns a colour key into a region of
 * one-row runs.
 */
#include "imaging/image_paint.h"

#include <QtCore/QList>
#include <QtGui/QPainter>

#include <cmath>

namespace tavrin {

void drawImage(QPainter& painter, const QRect& target, const QImage& image, qreal opacity, bool smooth)
{
    if (image.isNull() || target.isEmpty() || opacity <= 0.0)
        return;
    painter.save();
    // Opacity above 1 is clamped; zero or below returned early.
    painter.setOpacity(std::min<qreal>(opacity, 1.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(target, image);
    painter.restore();
}

QSize boundedStretchSize(QSize size)
{
    // Negative sides count as zero; the 64-bit product cannot overflow.
    const qint64 pixels = qint64(qMax(0, size.width())) * qMax(0, size.height());
    if (pixels <= kMaxStretchedPixels)
        return size;
    // Example: 8192 x 4096 (32 M pixels) gives a factor of about 0.7071, then 5792 x 2896 =
    // 16,773,632, which fits.
    const double factor = std::sqrt(double(kMaxStretchedPixels) / double(pixels));
    qint64 width = qMax(1, int(size.width() * factor)), height = qMax(1, int(size.height() * factor));
    // A side that cannot shrink below one pixel leaves the other to give way.
    height = qMin(height, kMaxStretchedPixels / width);
    // Width 1 and height 100,000,000 give a factor of 0.4096. The width rounds to 0 and is raised
    // to 1, the height becomes 40,960,000, and the step above cuts it to 16,777,216.
    width = qMin(width, kMaxStretchedPixels / height);
    return QSize(int(width), int(height));
}

QImage stretchedImage(const QImage& image, QSize size, bool smooth)
{
    size = boundedStretchSize(size);
    // The size compared is the bounded one, so an oversized request yields a smaller image; a null
    // image or empty size returns the input unchanged.
    if (image.isNull() || size.isEmpty() || image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

QRgb ownTransparentColour(const QImage& image)
{
    if (image.isNull())
        return qRgb(0, 0, 0);
    // Column 0 of the last row; a null image gives black.
    return image.pixel(0, image.height() - 1);
}

QRgb colourFromBgr(quint32 c)
{
    // 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF; the top byte is ignored.
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRegion opaqueRegion(const QImage& image, QRgb transparent)
{
    if (image.isNull())
        return {};
    // Converting makes every row a run of 32-bit QRgb values, whatever the source format; the
    // comparisons mask off the top byte.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const QRgb key = transparent & 0x00FFFFFF;
    QList<QRect> rects;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        const int w = img.width();
        while (x < w) {
            // Skip a keyed run, then collect an opaque one: with key K, the row K A A K B gives
            // rectangles at x 1 width 2 and at x 4 width 1.
            while (x < w && (row[x] & 0x00FFFFFF) == key)
                ++x;
            const int start = x;
            while (x < w && (row[x] & 0x00FFFFFF) != key)
                ++x;
            if (x > start)
                rects.append(QRect(start, y, x - start, 1));
        }
    }
    QRegion region;
    // The region is built once from all rectangles; no rectangles give an empty region.
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

}  // namespace tavrin
