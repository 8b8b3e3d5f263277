/*
 * Compares two images channel by channel and, for golden-file checks, writes the actual image and
 * a diff image into a failure folder when they disagree. compareImages does the comparison alone
 * and returns an ImageComparison without touching the disk. compareWithGoldenFile first deletes
 * earlier failure files, loads the golden PNG, runs compareImages and saves images only on
 * failure. Nothing is ever written beside the golden file.
 */
#include "support/golden_image.h"

#include <QtCore/QDir>

namespace tavrin::test {

ImageComparison compareImages(const QImage& expectedIn, const QImage& actualIn, ImageTolerance tolerance)
{
    ImageComparison r;
    if (expectedIn.size() != actualIn.size()) {
        // Sizes that differ always fail, whatever the tolerance, because ok keeps its false
        // default and diff stays null; offPixels is the larger width times the larger height,
        // multiplied in qint64, so 8x4 against 8x3 gives 32.
        r.offPixels = qint64(qMax(expectedIn.width(), actualIn.width())) * qMax(expectedIn.height(), actualIn.height());
        r.problem = QStringLiteral("size %1x%2, expected %3x%4")
                        .arg(actualIn.width())
                        .arg(actualIn.height())
                        .arg(expectedIn.width())
                        .arg(expectedIn.height());
        return r;
    }
    // Converting both to ARGB32 lets each scanline be read as a QRgb array, and lets an RGB32
    // image with the same colours compare equal.
    const QImage expected = expectedIn.convertToFormat(QImage::Format_ARGB32);
    const QImage actual = actualIn.convertToFormat(QImage::Format_ARGB32);
    r.diff = QImage(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(r.diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // A pixel's difference is the largest absolute difference over its four channels; for
            // example red +11 with the rest unchanged gives 11, and it counts as off only when
            // strictly above tolerance.channel.
            const int difference = qMax(qMax(qAbs(qRed(a[x]) - qRed(e[x])), qAbs(qGreen(a[x]) - qGreen(e[x]))),
                                        qMax(qAbs(qBlue(a[x]) - qBlue(e[x])), qAbs(qAlpha(a[x]) - qAlpha(e[x]))));
            r.largestDifference = qMax(r.largestDifference, difference);
            const bool off = difference > tolerance.channel;
            r.offPixels += off;
            // Pixels that are not off show the expected image greyed: qGray (0..255) halved plus
            // 64 gives 64..191, so they can never equal pure red.
            const int grey = qGray(e[x]) / 2 + 64;
            d[x] = off ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
        }
    }
    // The pixel allowance is inclusive: with pixels = 5, exactly 5 off pixels still pass.
    r.ok = r.offPixels <= tolerance.pixels;
    if (!r.ok)
        r.problem = QStringLiteral("%1 pixels differ by more than %2 (largest difference %3, %4 allowed)")
                        .arg(r.offPixels)
                        .arg(tolerance.channel)
                        .arg(r.largestDifference)
                        .arg(tolerance.pixels);
    return r;
}

GoldenResult compareWithGoldenFile(const QImage& actual, const QString& goldenFile, const QString& failureDir,
                                   const QString& name, ImageTolerance tolerance)
{
    const QString actualFile = failureDir + u'/' + name + QStringLiteral(".actual.png");
    const QString diffFile = failureDir + u'/' + name + QStringLiteral(".diff.png");
    // A failure of an earlier run must not be taken for this one's.
    QFile::remove(actualFile);
    QFile::remove(diffFile);
    // A missing or unreadable golden gives a null image; this is reported as a failure, only the
    // actual image is saved, and the golden file is never created.
    const QImage golden(goldenFile);
    if (golden.isNull()) {
        QDir().mkpath(failureDir);
        actual.save(actualFile);
        return {false,
                QStringLiteral("%1: no golden image %2 (the actual image is %3)").arg(name, goldenFile, actualFile)};
    }
    const ImageComparison c = compareImages(golden, actual, tolerance);
    if (c.ok)
        return {true, QString()};
    QDir().mkpath(failureDir);
    actual.save(actualFile);
    QString written = actualFile;
    // The diff is named in the message only when the sizes agreed (so one exists) and saving it
    // succeeded, so the message lists only files actually written.
    if (!c.diff.isNull() && c.diff.save(diffFile))
        written += QStringLiteral(" and ") + diffFile;
    return {false, QStringLiteral("%1: %2 (see %3)").arg(name, c.problem, written)};
}

}  // namespace tavrin::test
