// The dialog and pop-up widget tests: offscreen, Fusion style, device pixel
// ratio 1 and the fonts of tests/fonts, so golden images match on every
// machine.
#include <gtest/gtest.h>

#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    const QByteArray source = qgetenv("TAVRIN_SOURCE_DIR");
    const QString fonts = QString::fromLocal8Bit(source.isEmpty() ? QByteArray(TAVRIN_SOURCE_DIR) : source) +
        QStringLiteral("/tests/fonts/");
    for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"})
        if (QFontDatabase::addApplicationFont(fonts + QLatin1String(name)) < 0)
            QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/") +
                                              QLatin1String(name));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
