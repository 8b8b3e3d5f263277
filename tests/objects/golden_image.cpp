/*
 * Compares an image with a stored PNG golden and, on failure, saves the actual image plus a diff
 * image when the sizes match. Both images are converted to ARGB32 so pixel() returns comparable
 * values. A missing golden either gets written in update mode or fails the check with the actual
 * image saved.
 */
#include "golden_image.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace tavrin::test {

GoldenResult compareWithGolden(const QImage& actualIn, const QString& name, int tolerance, int maxOff)
{
    const QImage actual = actualIn.convertToFormat(QImage::Format_ARGB32);
    const QString goldenPath = QStringLiteral(TAVRIN_GOLDEN_DIR "/") + name + QStringLiteral(".png");
    const QString outDir = QStringLiteral(TAVRIN_GOLDEN_OUT);
    QImage golden(goldenPath);
    if (golden.isNull()) {
        // Only the exact value "1" turns on update mode. If saving fails, the missing golden is
        // still reported as a failure.
        if (qgetenv("TAVRIN_UPDATE_GOLDEN") == "1" && actual.save(goldenPath))
            return {true, QString()};
        QDir().mkpath(outDir);
        actual.save(outDir + u'/' + name + QStringLiteral(".actual.png"));
        return {false, QStringLiteral("no golden image %1 (actual written to %2)").arg(goldenPath, outDir)};
    }
    golden = golden.convertToFormat(QImage::Format_ARGB32);
    QString problem;
    int off = 0, worst = 0;
    QImage diff(actual.size(), QImage::Format_ARGB32);
    if (golden.size() != actual.size()) {
        problem = QStringLiteral("size %1x%2, golden %3x%4")
                      .arg(actual.width())
                      .arg(actual.height())
                      .arg(golden.width())
                      .arg(golden.height());
    } else {
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y), g = golden.pixel(x, y);
                // d is the largest per-channel difference, alpha included. Actual (10,20,30,255)
                // against golden (12,20,25,255) gives 5, which counts as off with tolerance 4.
                const int d = qMax(qMax(qAbs(qRed(a) - qRed(g)), qAbs(qGreen(a) - qGreen(g))),
                                   qMax(qAbs(qBlue(a) - qBlue(g)), qAbs(qAlpha(a) - qAlpha(g))));
                worst = qMax(worst, d);
                const bool isOff = d > tolerance;
                off += isOff;
                // Maps the golden's grey 0..255 into 64..191, a dimmed copy against which the red
                // off pixels stand out.
                const int grey = qGray(g) / 2 + 64;
                diff.setPixel(x, y, isOff ? qRgb(255, 0, 0) : qRgb(grey, grey, grey));
            }
        // Exactly maxOff off pixels still passes.
        if (off > maxOff)
            problem = QStringLiteral("%1 pixels differ by more than %2 (largest difference %3)")
                          .arg(off)
                          .arg(tolerance)
                          .arg(worst);
    }
    if (problem.isEmpty())
        return {true, QString()};
    QDir().mkpath(outDir);
    actual.save(outDir + u'/' + name + QStringLiteral(".actual.png"));
    // The diff image is only filled when the sizes match, so it is not saved otherwise.
    if (golden.size() == actual.size())
        diff.save(outDir + u'/' + name + QStringLiteral(".diff.png"));
    return {false, name + QStringLiteral(": ") + problem + QStringLiteral(" (see ") + outDir + u')'};
}

}  // namespace tavrin::test
