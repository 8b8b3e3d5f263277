/*
 * Turns image bytes into a DecodedImage. decodeImageFile opens the file and passes it to
 * decodeImageStream, which reads at most one byte past the input cap and hands the bytes to
 * decodeImageData. That function sends PCX data to the PCX decoder and everything else to a
 * QImageReader that picks the format from the content. The pixel cap is checked against the
 * header's size before reading and against the decoded first frame after. Every failure comes back
 * as a null image with its reason in error.
 */
#include "imaging/image_decoder.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImageReader>

#include "imaging/pcx_decoder.h"

namespace tavrin {
namespace {

DecodedImage failed(const QString& why)
{
    DecodedImage d;
    d.error = why;
    return d;
}

// GIF transparency is one palette entry, not an alpha channel; the has-alpha
// answer means eight bits of alpha per pixel, as the library's directory
// records it.
bool carriesAlpha(const QImage& image, const QByteArray& format)
{
    // hasAlphaChannel is true for a GIF with a transparent palette entry, so a GIF always reports
    // no alpha here.
    return image.hasAlphaChannel() && format != "gif";
}

}  // namespace

DecodedImage decodeImageData(const QByteArray& data, const DecodeLimits& limits)
{
    if (data.isEmpty())
        return failed(QStringLiteral("the image is empty"));
    // decodeImageStream reads one byte more than the cap, so an oversized stream of unknown length
    // fails here.
    if (data.size() > limits.maxInputBytes)
        return failed(QStringLiteral("the image file is too large"));
    if (looksLikePcx(data)) {
        PcxResult pcx = decodePcx(data);
        if (pcx.image.isNull())
            return failed(pcx.error);
        DecodedImage d;
        d.image = std::move(pcx.image);
        d.hasAlpha = pcx.hasAlpha;
        d.format = "pcx";
        return d;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return failed(QStringLiteral("the image format is not recognised"));
    const QSize size = reader.size();
    // The size may be invalid when the header does not give it; then only the check on the decoded
    // first frame applies.
    if (size.isValid() && qint64(size.width()) * size.height() > limits.maxPixels)
        return failed(QStringLiteral("the image is too large (%1 x %2)").arg(size.width()).arg(size.height()));

    DecodedImage d;
    d.format = format;
    // An imageCount() of 0 (unknown) still counts as an animation; a reader reporting exactly one
    // frame gives a still image.
    const bool animation = limits.allFrames && reader.supportsAnimation() && reader.imageCount() != 1;
    QImage first;
    if (!reader.read(&first) || first.isNull())
        return failed(QStringLiteral("the %1 image could not be decoded: %2")
                          .arg(QString::fromLatin1(format), reader.errorString()));
    if (qint64(first.width()) * first.height() > limits.maxPixels)
        return failed(QStringLiteral("the image is too large (%1 x %2)").arg(first.width()).arg(first.height()));
    d.image = first;
    d.hasAlpha = carriesAlpha(first, format);
    if (animation) {
        d.loopCount = reader.loopCount();
        // The first frame counts toward the total. The cap is checked before each read, so the
        // total can pass it by up to one frame.
        qint64 bytes = first.sizeInBytes();
        d.frames.append(ImageFrame{first, reader.nextImageDelay()});
        QImage next;
        // A hostile animation with endless frames stops at the memory cap;
        // the frames read so far still play.
        while (reader.canRead() && bytes < limits.maxAnimationBytes && reader.read(&next) && !next.isNull()) {
            bytes += next.sizeInBytes();
            d.frames.append(ImageFrame{next, reader.nextImageDelay()});
        }
        // A supposed animation that yields only its first frame becomes a still image, so frames
        // stays either empty or two or more.
        if (d.frames.size() < 2)
            d.frames.clear();
    }
    return d;
}

DecodedImage decodeImageStream(QIODevice& device, const DecodeLimits& limits)
{
    // For a sequential device size() is not the remaining length, so only the bounded read below
    // limits it.
    const qint64 left = device.size() - device.pos();
    if (!device.isSequential() && left > limits.maxInputBytes)
        return failed(QStringLiteral("the image file is too large"));
    // One byte past the cap, so oversized input fails the size check in decodeImageData instead of
    // being cut short.
    const QByteArray data = device.read(limits.maxInputBytes + 1);
    return decodeImageData(data, limits);
}

DecodedImage decodeImageFile(const QString& hostPath, const DecodeLimits& limits)
{
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("%1: %2").arg(hostPath, f.errorString()));
    return decodeImageStream(f, limits);
}

}  // namespace tavrin
