#pragma once
// Golden images: an image compared with tests/objects/golden/NAME.png.
// Pixels may differ by up to `channelTolerance` in each channel (smoothed
// edges); at most `maxOffPixels` may differ by more. On failure the actual
// image and a diff (red where off, grey elsewhere) go to the build folder.
// TAVRIN_UPDATE_GOLDEN=1 writes missing goldens from the actual image.
#include <QtCore/QString>
#include <QtGui/QImage>

namespace tavrin::test {

struct GoldenResult {
    bool ok = false;
    QString message;
};

GoldenResult compareWithGolden(const QImage& actual, const QString& name, int channelTolerance = 0,
                               int maxOffPixels = 0);

}  // namespace tavrin::test
