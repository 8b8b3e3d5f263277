// The object tests run on the offscreen platform at scale 1 with the Fusion
// style and the fonts shipped in tests/fonts, so that images are the same on
// every machine.
#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleFactory>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const char* file : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"})
        if (QFontDatabase::addApplicationFont(QStringLiteral(TAVRIN_TEST_FONTS "/") + QString::fromLatin1(file)) < 0) {
            fprintf(stderr, "cannot load the test font %s\n", file);
            return 2;
        }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
