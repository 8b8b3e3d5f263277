// The golden-image comparator: what counts as equal (the channel tolerance,
// the allowed pixels, every channel, any pixel format), sizes that differ,
// and what it writes on failure (the actual image and a diff into the
// failure folder, nothing beside the golden file).
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <functional>

#include "support/golden_image.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

// An opaque 8x4 gradient with red 20*x (0..140), green 40*y (0..120) and blue 100, so the changes
// the cases make stay inside 0..255.
QImage base()
{
    QImage image(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(20 * x, 40 * y, 100, 255));
    return image;
}

// The base image with the first `count` pixels of the top row changed.
QImage changed(int count, const std::function<QRgb(QRgb)>& change)
{
    // Only the top row is changed, at x from 0 to count-1.
    QImage image = base();
    for (int x = 0; x < count; ++x)
        image.setPixel(x, 0, change(image.pixel(x, 0)));
    return image;
}

// Callers keep the result under 256: the changed pixels have red at most 80, and the largest
// addition is 50.
QRgb redPlus(QRgb c, int by)
{
    return qRgba(qRed(c) + by, qGreen(c), qBlue(c), qAlpha(c));
}

struct CompareCase {
    const char* name;
    std::function<QImage()> actual;
    ImageTolerance tolerance;
    bool ok;
    qint64 offPixels;
    int largestDifference;
};

// Worked expectations: WithinChannelTolerance changes red by exactly 10, which is not above 10, so
// nothing is off. AlphaCounts drops alpha from 255 to 128 for a difference of 127. BlueCounts
// takes 100 down to 93 for a difference of 7. OtherFormatSameColours converts the opaque image to
// RGB32 and must still match.
const CompareCase kCompareCases[] = {
    {"Identical", [] { return base(); }, {}, true, 0, 0},
    {"OtherFormatSameColours", [] { return base().convertToFormat(QImage::Format_RGB32); }, {}, true, 0, 0},
    {"WithinChannelTolerance", [] { return changed(3, [](QRgb c) { return redPlus(c, 10); }); }, {10, 0}, true, 0, 10},
    {"OneAboveChannelTolerance",
     [] { return changed(3, [](QRgb c) { return redPlus(c, 11); }); },
     {10, 0},
     false,
     3,
     11},
    {"OffPixelsWithinAllowance", [] { return changed(5, [](QRgb c) { return redPlus(c, 50); }); }, {0, 5}, true, 5, 50},
    {"OffPixelsOneOverAllowance",
     [] { return changed(5, [](QRgb c) { return redPlus(c, 50); }); },
     {0, 4},
     false,
     5,
     50},
    {"GreenCounts",
     [] { return changed(1, [](QRgb c) { return qRgba(qRed(c), qGreen(c) + 1, qBlue(c), 255); }); },
     {},
     false,
     1,
     1},
    {"BlueCounts",
     [] { return changed(1, [](QRgb c) { return qRgba(qRed(c), qGreen(c), qBlue(c) - 7, 255); }); },
     {},
     false,
     1,
     7},
    {"AlphaCounts",
     [] { return changed(2, [](QRgb c) { return qRgba(qRed(c), qGreen(c), qBlue(c), 128); }); },
     {},
     false,
     2,
     127},
    {"LastPixelCounts",
     [] {
         // Pixel (7,3) holds (140,120,100), so painting it black makes red the largest difference
         // at 140.
         QImage image = base();
         image.setPixel(7, 3, qRgb(0, 0, 0));
         return image;
     },
     {},
     false,
     1,
     140},
};

class CompareImages : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareImages, CountsOffPixelsAgainstTheTolerance)
{
    const CompareCase& c = GetParam();
    // A fresh base() is always the expected image; only the actual side varies from case to case.
    const ImageComparison r = compareImages(base(), c.actual(), c.tolerance);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.offPixels, c.offPixels);
    EXPECT_EQ(r.largestDifference, c.largestDifference);
    EXPECT_EQ(r.problem.isEmpty(), c.ok) << r.problem.toStdString();
    // Equal sizes always yield a diff of the same size; ASSERT stops here so the pixel loop never
    // runs over a null image.
    ASSERT_EQ(r.diff.size(), base().size());
    // The diff is red exactly where a pixel is off.
    qint64 red = 0;
    for (int y = 0; y < r.diff.height(); ++y)
        for (int x = 0; x < r.diff.width(); ++x)
            red += r.diff.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, c.offPixels);
}

// Each instance is named after its case, such as GoldenImage/CompareImages.AlphaCounts/...
INSTANTIATE_TEST_SUITE_P(GoldenImage, CompareImages, ::testing::ValuesIn(kCompareCases),
                         [](const ::testing::TestParamInfo<CompareCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CompareImages, SizesThatDifferNeverMatch)
{
    // Even the widest tolerance (every channel value, 1000 pixels) fails for unequal sizes, and
    // offPixels is the full 8x4 = 32.
    const ImageComparison r = compareImages(base(), base().copy(0, 0, 8, 3), {255, 1000});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.offPixels, 32);
    EXPECT_TRUE(r.diff.isNull());
    EXPECT_TRUE(r.problem.contains(QStringLiteral("size 8x3, expected 8x4"))) << r.problem.toStdString();
}

class GoldenFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The golden lives in sources_ and failures go to build_, two separate temporary folders,
        // so any write beside the golden shows up.
        golden_ = sources_.file(QStringLiteral("golden/face.png"));
        QDir().mkpath(sources_.file(QStringLiteral("golden")));
        ASSERT_TRUE(base().save(golden_));
        // The golden's bytes are kept so that expectSourceFolderUntouched can check that it was
        // never rewritten.
        goldenBytes_ = TempFolder::read(golden_);
        failures_ = build_.file(QStringLiteral("golden-failures"));
    }
    // Builds failures_/face plus a suffix, matching the name "face" that each test passes.
    QString failure(const char* suffix) const { return failures_ + QStringLiteral("/face") + QLatin1String(suffix); }
    // Nothing but the golden file is ever in the source folder.
    void expectSourceFolderUntouched() const
    {
        EXPECT_EQ(QDir(sources_.file(QStringLiteral("golden"))).entryList(QDir::Files),
                  QStringList{QStringLiteral("face.png")});
        EXPECT_EQ(TempFolder::read(golden_), goldenBytes_);
    }

    TempFolder sources_, build_;
    QString golden_, failures_;
    QByteArray goldenBytes_;
};

TEST_F(GoldenFile, AMatchWritesNothingAndClearsAnEarlierFailure)
{
    QDir().mkpath(failures_);
    // Each temporary QFile creates an empty file and closes it at the end of its statement,
    // standing for the leftovers of an earlier failed run that a match must delete.
    QFile(failure(".actual.png")).open(QIODevice::WriteOnly);
    QFile(failure(".diff.png")).open(QIODevice::WriteOnly);
    const GoldenResult r = compareWithGoldenFile(base(), golden_, failures_, QStringLiteral("face"), {});
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_FALSE(QFile::exists(failure(".actual.png")));
    EXPECT_FALSE(QFile::exists(failure(".diff.png")));
    expectSourceFolderUntouched();
}

TEST_F(GoldenFile, AMismatchWritesTheActualImageAndADiffIntoTheFailureFolder)
{
    // Two pixels off by 30 against {10, 1}: two off pixels exceed the one allowed, so the
    // comparison fails with "2 pixels differ by more than 10".
    const QImage actual = changed(2, [](QRgb c) { return redPlus(c, 30); });
    const GoldenResult r = compareWithGoldenFile(actual, golden_, failures_, QStringLiteral("face"), {10, 1});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("2 pixels differ by more than 10"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(failure(".diff.png"))) << r.message.toStdString();
    // A PNG loaded back may come in another format, so it is converted to ARGB32 before comparing
    // with the ARGB32 actual image.
    EXPECT_EQ(QImage(failure(".actual.png")).convertToFormat(QImage::Format_ARGB32), actual);
    const QImage diff(failure(".diff.png"));
    ASSERT_FALSE(diff.isNull());
    // Only the two changed pixels, (0,0) and (1,0), are red.
    EXPECT_EQ(diff.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(diff.pixel(1, 0), qRgb(255, 0, 0));
    const int grey = qGray(base().pixel(2, 0)) / 2 + 64;  // the golden image, greyed
    EXPECT_EQ(diff.pixel(2, 0), qRgb(grey, grey, grey));
    expectSourceFolderUntouched();
}

TEST_F(GoldenFile, AMissingGoldenFailsAndWritesOnlyTheActualImage)
{
    QFile::remove(golden_);
    goldenBytes_.clear();
    // Even the most lenient tolerance fails when no golden exists.
    const GoldenResult r = compareWithGoldenFile(base(), golden_, failures_, QStringLiteral("face"), {255, 1000});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("no golden image"))) << r.message.toStdString();
    EXPECT_FALSE(QImage(failure(".actual.png")).isNull());
    // No diff is written, since no comparison took place.
    EXPECT_FALSE(QFile::exists(failure(".diff.png")));
    EXPECT_FALSE(QFile::exists(golden_));  // never written from the actual image
}

TEST_F(GoldenFile, ASizeMismatchWritesTheActualImageButNoDiff)
{
    // Scaled to 16x8; the message gives the actual size first and the expected size second.
    const GoldenResult r =
        compareWithGoldenFile(base().scaled(16, 8), golden_, failures_, QStringLiteral("face"), {255, 1000});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("size 16x8, expected 8x4"))) << r.message.toStdString();
    EXPECT_TRUE(QFile::exists(failure(".actual.png")));
    EXPECT_FALSE(QFile::exists(failure(".diff.png")));
    expectSourceFolderUntouched();
}

}  // namespace
}  // namespace tavrin::test
