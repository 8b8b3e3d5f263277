#pragma once
// Width, height and alpha of an image file, read from its header without
// decoding the pixels.
#include <QtCore/QByteArray>
#include <QtCore/QString>

class QIODevice;

namespace tavrin {

struct ImageInfo {
    bool ok = false;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // four samples of 8 bits per pixel
};

ImageInfo readImageInfo(QIODevice& device);
ImageInfo readImageInfo(const QString& path);

// PCX has no Qt reader; its 128-byte header is read here.
ImageInfo readPcxInfo(const QByteArray& header);

// File extensions (with the dot, any case) that the image decoder reads.
bool isImageExtension(const QString& extension);

}  // namespace tavrin
