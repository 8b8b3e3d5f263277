// Starts a PulseAudio server of the test's own with a null sink before Qt
// looks for audio devices, and ends it afterwards. Without the programs the
// tests fail, naming the Debian package to install.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <csignal>

#include "real_sound.h"

namespace tavrin::test {

QString soundSetupError;

namespace {

QString startPulse(const QString& runtimeDir)
{
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty())
        return QStringLiteral("pulseaudio is not installed: install the Debian package pulseaudio");
    if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        return QStringLiteral("pactl is not installed: install the Debian package pulseaudio-utils");
    qputenv("XDG_RUNTIME_DIR", runtimeDir.toLocal8Bit());
    qputenv("PULSE_SERVER", ("unix:" + runtimeDir + "/pulse/native").toLocal8Bit());
    QProcess p;
    p.start(pulseaudio, {QStringLiteral("-n"), QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--disable-shm=yes"),
                         QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1"),
                         QStringLiteral("--load=module-null-sink sink_name=tavrin_null")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(p.readAllStandardError());
    for (int i = 0; i < 50; ++i) {
        QProcess info;
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        if (info.waitForFinished(5000) && info.exitCode() == 0)
            return {};
        QThread::msleep(100);
    }
    return QStringLiteral("pulseaudio started but does not answer");
}

void stopPulse(const QString& runtimeDir)
{
    QFile pid(runtimeDir + QStringLiteral("/pulse/pid"));
    if (pid.open(QIODevice::ReadOnly)) {
        const qint64 n = pid.readAll().trimmed().toLongLong();
        if (n > 0)
            ::kill(pid_t(n), SIGTERM);
    }
}

}  // namespace
}  // namespace tavrin::test

int main(int argc, char** argv)
{
    QTemporaryDir runtimeDir;
    // Listing the tests (ctest's discovery) needs no sound server.
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || QByteArray(argv[i]).startsWith("--gtest_list_tests");
    if (!listing)
        tavrin::test::soundSetupError = tavrin::test::startPulse(runtimeDir.path());
    // No display is needed, also when ctest lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!listing)
        tavrin::test::stopPulse(runtimeDir.path());
    return result;
}
