// Other programs' windows on a real X server: the test starts Xvfb itself
// (and fails, naming the package, when it is missing) and makes a window of
// its own as the other program's.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include "platform/x11_window_host.h"

namespace tavrin::test {
namespace {

class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is missing: install the Debian package xvfb (scripts/setup)";
        // A display number of this test run's own.
        for (int n = 90 + getpid() % 100; n < 300 && displayName_.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            displayName_ = QStringLiteral(":%1").arg(n).toLatin1();
        }
        server_.start(xvfb,
                      {QString::fromLatin1(displayName_), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(server_.waitForStarted(5000)) << "Xvfb did not start";
        QElapsedTimer waited;
        waited.start();
        while (!(client_ = XOpenDisplay(displayName_.constData())) && waited.elapsed() < 10000)
            QThread::msleep(50);
        ASSERT_NE(client_, nullptr) << "Xvfb did not accept a connection on " << displayName_.constData();
    }
    void TearDown() override
    {
        if (client_)
            XCloseDisplay(client_);
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000))
                server_.kill();
            server_.waitForFinished(5000);
        }
    }

    // A mapped top-level window that says it belongs to process `pid`.
    Window makeWindow(unsigned long pid, int x, int y, int width, int height)
    {
        const Window w =
            XCreateSimpleWindow(client_, DefaultRootWindow(client_), x, y, unsigned(width), unsigned(height), 0, 0, 0);
        const Atom property = XInternAtom(client_, "_NET_WM_PID", False);
        XChangeProperty(client_, w, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XMapWindow(client_, w);
        XSync(client_, False);
        return w;
    }

    // The root's children bottom to top.
    std::vector<Window> stacking()
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> order;
        if (XQueryTree(client_, DefaultRootWindow(client_), &root, &parent, &children, &count) && children) {
            order.assign(children, children + count);
            XFree(children);
        }
        return order;
    }

    QProcess server_;
    QByteArray displayName_;
    Display* client_ = nullptr;
};

TEST_F(XvfbTest, FindsMovesRaisesAndLowersAnotherProgramsWindow)
{
    X11WindowHost host(displayName_);
    ASSERT_TRUE(host.supported());
    const Window first = makeWindow(4242, 10, 20, 200, 100);
    const Window second = makeWindow(4343, 50, 60, 120, 80);

    ASSERT_EQ(host.mainWindow(4242), quint64(first));
    ASSERT_EQ(host.mainWindow(4343), quint64(second));
    EXPECT_FALSE(host.mainWindow(1));
    EXPECT_EQ(host.geometry(first), QRect(10, 20, 200, 100));
    EXPECT_EQ(host.workArea(first), QRect(0, 0, 800, 600));

    ASSERT_TRUE(host.setGeometry(first, QRect(300, 200, 150, 90)));
    EXPECT_EQ(host.geometry(first), QRect(300, 200, 150, 90));
    EXPECT_FALSE(host.setGeometry(first, QRect(0, 0, 0, 10)));

    EXPECT_EQ(stacking().back(), second);
    ASSERT_TRUE(host.raise(first));
    EXPECT_EQ(stacking().back(), first);
    ASSERT_TRUE(host.lower(first));
    EXPECT_EQ(stacking().front(), first);

    // X11 has no switch for another program's input.
    EXPECT_FALSE(host.setInputEnabled(first, false));
}

TEST(X11WindowHost, WithoutADisplayItIsUnsupported)
{
    X11WindowHost host(QByteArray(":9999"));
    EXPECT_FALSE(host.supported());
    EXPECT_FALSE(host.mainWindow(1));
    EXPECT_FALSE(host.raise(1));
}

}  // namespace
}  // namespace tavrin::test
