#pragma once
// The main of the tests that run the real web engine on a real X server:
// the program starts Xvfb itself (and fails, naming the package, when it is
// missing), and gives the engine the flags a test machine needs: no GPU,
// and no sandbox when the tests run as root (Chromium refuses the sandbox
// there). The product keeps its sandbox when it does not run as root.
// Header-only: each such test program has this as its main.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace tavrin::testing {

// A display number nobody uses, and Xvfb on it.
class Xvfb {
public:
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            std::fputs("Xvfb is missing: install the Debian package xvfb (scripts/setup)\n", stderr);
            return false;
        }
        for (int n = 300 + getpid() % 300; n < 900 && display_.isEmpty(); ++n)
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
                !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                display_ = QStringLiteral(":%1").arg(n);
        server_.start(program, {display_, QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(5000)) {
            std::fputs("Xvfb did not start\n", stderr);
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + display_.mid(1);
        while (!QFileInfo::exists(socket) && waited.elapsed() < 10000)
            QThread::msleep(50);
        if (!QFileInfo::exists(socket)) {
            std::fputs("Xvfb did not open its display\n", stderr);
            return false;
        }
        return true;
    }
    ~Xvfb()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000))
                server_.kill();
        }
    }
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

// Starts Xvfb, sets up the engine's environment, calls `prepare` (before the
// QApplication exists, as the engine wants) and runs the tests.
inline int runWebEngineTests(int argc, char** argv, const std::function<void()>& prepare)
{
    ::testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    Xvfb xvfb;
    if (!listing) {
        if (!xvfb.start())
            return 1;
        qputenv("DISPLAY", xvfb.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        QByteArray flags = "--disable-gpu";
        if (geteuid() == 0)
            flags += " --no-sandbox";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    prepare();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace tavrin::testing
