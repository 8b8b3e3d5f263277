#pragma once
// The one golden-image comparator of the tests and the conformance runner.
// An image is compared with an expected one pixel by pixel: pixels may
// differ by up to `channel` in each channel (smoothed edges, another
// FreeType build), and at most `pixels` of them may differ by more. On
// failure the actual image and a diff (red where off, the expected image
// greyed elsewhere) are written into a folder of the build tree, never into
// the source tree: a person looks at them and copies the actual image over
// the golden one when the change is right.
#include <QtCore/QString>
#include <QtGui/QImage>

namespace tavrin::test {

struct ImageTolerance {
    int channel = 0;    // largest difference of a channel that still counts as equal
    qint64 pixels = 0;  // pixels allowed to differ by more
};

struct ImageComparison {
    bool ok = false;
    qint64 offPixels = 0;       // pixels beyond the channel tolerance (all of them when the sizes differ)
    int largestDifference = 0;  // of any channel of any pixel
    QString problem;            // empty when ok
    QImage diff;                // red where off; null when the sizes differ
};

// Compares without writing anything.
ImageComparison compareImages(const QImage& expected, const QImage& actual, ImageTolerance tolerance);

struct GoldenResult {
    bool ok = false;
    QString message;  // what differs and where the actual and diff images are
};

// Compares `actual` with the PNG `goldenFile`. On failure (a missing golden
// file included) writes NAME.actual.png and, when the sizes agree,
// NAME.diff.png into `failureDir`.
GoldenResult compareWithGoldenFile(const QImage& actual, const QString& goldenFile, const QString& failureDir,
                                   const QString& name, ImageTolerance tolerance);

#ifdef TAVRIN_GOLDEN_DIR
// A test area's goldens: tests/AREA/golden/NAME.png, failures written to the
// area's build folder (both set by tavrin_golden_images() in CMake).
inline GoldenResult compareWithGolden(const QImage& actual, const QString& name, int channelTolerance = 0,
                                      qint64 maxOffPixels = 0)
{
    return compareWithGoldenFile(actual, QStringLiteral(TAVRIN_GOLDEN_DIR "/") + name + QStringLiteral(".png"),
                                 QStringLiteral(TAVRIN_GOLDEN_OUT), name, {channelTolerance, maxOffPixels});
}
#endif

}  // namespace tavrin::test
