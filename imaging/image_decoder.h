#pragma once
// Image decoding for pictures, buttons, wallpapers, cartoons and dialogs:
// PNG (with alpha), JPEG, GIF (still and animated, with frame timing), BMP,
// TIFF through Qt's image readers, and PCX through our own decoder. Input is
// untrusted: sizes are capped before anything is allocated.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QImage>

class QIODevice;

namespace tavrin {

struct ImageFrame {
    QImage image;
    int delayMs = 0;  // how long this frame stays before the next one
};

struct DecodedImage {
    QImage image;  // the first (or only) frame; null when decoding failed
    bool hasAlpha = false;
    QByteArray format;         // "png", "gif", "pcx" ...
    QList<ImageFrame> frames;  // every frame of an animation (two or more); empty for a still image
    int loopCount = 0;         // animations: -1 forever, else the number of repeats
    QString error;             // why decoding failed

    bool isNull() const { return image.isNull(); }
    bool animated() const { return frames.size() > 1; }
    int width() const { return image.width(); }
    int height() const { return image.height(); }
};

struct DecodeLimits {
    qint64 maxInputBytes = 256LL * 1024 * 1024;
    qint64 maxPixels = 64LL * 1024 * 1024;           // per frame
    qint64 maxAnimationBytes = 512LL * 1024 * 1024;  // all frames together
    // False: an animation's first frame only (the image cache, which shows
    // still images; animations play through AnimationReader).
    bool allFrames = true;
};

DecodedImage decodeImageData(const QByteArray& data, const DecodeLimits& limits = {});
// From the device's current position to its end.
DecodedImage decodeImageStream(QIODevice& device, const DecodeLimits& limits = {});
DecodedImage decodeImageFile(const QString& hostPath, const DecodeLimits& limits = {});

}  // namespace tavrin
