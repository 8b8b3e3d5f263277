#pragma once
// Golden-image comparison: a rendered widget against a PNG under
// tests/dialogs/golden/. A missing golden file is written (and the check
// fails, so that a person looks at it before it is committed).
#include <gtest/gtest.h>

#include <QtGui/QImage>

namespace tavrin::test {

inline QString goldenPath(const QString& name)
{
    const QByteArray source = qgetenv("TAVRIN_SOURCE_DIR");
    return QString::fromLocal8Bit(source.isEmpty() ? QByteArray(TAVRIN_SOURCE_DIR) : source) +
        QStringLiteral("/tests/dialogs/golden/") + name;
}

// Channels may differ by `tolerance`; at most `maxPixels` pixels may differ
// by more (anti-aliasing of another FreeType build).
inline void expectMatchesGolden(const QImage& rendered, const QString& name, int tolerance = 24, int maxPixels = 40)
{
    const QImage actual = rendered.convertToFormat(QImage::Format_ARGB32);
    const QString path = goldenPath(name);
    QImage golden(path);
    if (golden.isNull()) {
        actual.save(path);
        ADD_FAILURE() << "golden image written, check it: " << qPrintable(path);
        return;
    }
    golden = golden.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(golden.size(), actual.size()) << qPrintable(name);
    int differing = 0;
    for (int y = 0; y < golden.height(); ++y)
        for (int x = 0; x < golden.width(); ++x) {
            const QRgb a = golden.pixel(x, y), b = actual.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > tolerance || qAbs(qGreen(a) - qGreen(b)) > tolerance ||
                qAbs(qBlue(a) - qBlue(b)) > tolerance || qAbs(qAlpha(a) - qAlpha(b)) > tolerance)
                ++differing;
        }
    if (differing > maxPixels)
        actual.save(path + QStringLiteral(".actual.png"));
    EXPECT_LE(differing, maxPixels) << qPrintable(name) << ": see " << qPrintable(path) << ".actual.png";
}

}  // namespace tavrin::test
