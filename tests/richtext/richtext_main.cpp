// Text documents need fonts, so the tests run inside a QGuiApplication (on
// the offscreen platform unless another one is set).
#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
