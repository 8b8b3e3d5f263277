// A generated wave file and a small generated video played to their end by
// QtMultimedia on GStreamer, heard by a null sink: the end is reported, the
// position advanced, the media player's done script ran and its video's
// frames were painted.
#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QtMath>
#include <QtWidgets/QApplication>

#include <cmath>

#include "description/object_properties.h"
#include "hosts/clock_media.h"
#include "media/qt_media_host.h"
#include "object_fixture.h"
#include "objects/object_families.h"
#include "platform/wave_file.h"
#include "real_sound.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

namespace P = property;

// One second of a 440 Hz tone.
QByteArray toneWave()
{
    // One channel of 16-bit samples takes two bytes per sample, so one second at this rate is
    // 22050 × 2 = 44100 bytes.
    const int rate = 22050;
    // Qt::Uninitialized leaves the bytes unset. This is fine because the loop below writes all
    // 22050 samples, which covers every byte.
    QByteArray pcm(rate * 2, Qt::Uninitialized);
    // The byte array is filled as native 16-bit samples through this cast, one qint16 per sample.
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    // Sample i falls at i / rate seconds, so 440 full cycles fit in the second. An amplitude of
    // 8000 stays well inside the qint16 range: at i = 0 the sample is 0, and the peaks are ±8000.
    for (int i = 0; i < rate; ++i)
        s[i] = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
    // waveFileBytes is given the PCM for one channel at 22050 Hz; its header reports 16 bits per
    // sample, as the header test of the wave file checks.
    return waveFileBytes(pcm, 1, rate);
}

// A one-second MJPEG video of 64 x 48, made with GStreamer's own tools.
QString makeVideo(const TempFolder& folder, QString* error)
{
    // A missing tool is reported through `error` with the package to install. The empty path
    // returned makes the test's ASSERT print that text.
    const QString launch = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (launch.isEmpty()) {
        *error = QStringLiteral("gst-launch-1.0 is not installed: install the Debian package gstreamer1.0-tools");
        return {};
    }
    const QString path = folder.file(QStringLiteral("clip.avi"));
    QProcess p;
    // 20 buffers at a frame rate of 20/1 give one second of 64 × 48 test pattern. Each frame is
    // JPEG-encoded and muxed into an AVI written at `path`; -q keeps the tool quiet.
    p.start(launch, QStringList{QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=20"),
                                QStringLiteral("!"), QStringLiteral("video/x-raw,width=64,height=48,framerate=20/1"),
                                QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"),
                                QStringLiteral("avimux"), QStringLiteral("!"), QStringLiteral("filesink"),
                                QStringLiteral("location=") + path});
    // Both a run past 30 seconds and a non-zero exit give the tool's standard error as the reason.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QStringLiteral("the test video could not be made (gstreamer1.0-plugins-good): ") +
            QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return path;
}

// Runs the event loop in slices of at most 20 ms, so the media backend's signals and timers are
// delivered while the test waits. `done` is called on every pass and once more at the end, so a
// condition met in the last slice still counts. Lambdas that record values as they check rely on
// this repeated calling.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(RealPlayback, AWaveFilePlaysToItsEndOnTheNullSink)
{
    // Each test starts by failing with the server's setup error, such as the package to install,
    // when the sound server did not start.
    ASSERT_TRUE(soundSetupError.isEmpty()) << qPrintable(soundSetupError);
    TempFolder folder;
    const QString wave = folder.write(QStringLiteral("tone.wav"), toneWave());
    QtMediaHost host;
    // An EXPECT rather than an ASSERT, so a different backend is noted but the playback is still
    // tried.
    EXPECT_EQ(qgetenv("QT_MEDIA_BACKEND"), QByteArray("gstreamer"));
    std::unique_ptr<MediaDevice> device = host.createDevice();
    std::vector<MediaCompletion> ends;
    // Every completion is recorded, so the test can wait for the first one and check its kind.
    device->setCompletionHandler([&](MediaCompletion how) { ends.push_back(how); });
    ASSERT_TRUE(device->open(wave)) << qPrintable(device->errorText());
    // The tone is one second long; 50 ms either way allows for the backend's rounding of the
    // length.
    EXPECT_NEAR(double(device->length()), 1000.0, 50.0);
    EXPECT_FALSE(device->hasVideo());
    ASSERT_TRUE(device->play());
    qint64 seen = 0;
    // The lambda stores each position read in `seen`, so after the wait `seen` holds the last
    // position even on a time-out. A position past 200 ms shows that playback really advanced.
    waitFor([&] { return (seen = device->position()) > 200; }, 5000);
    EXPECT_GT(seen, 200);
    // Ten seconds leaves ample room for the one-second tone to finish on the null sink.
    ASSERT_TRUE(waitFor([&] { return !ends.empty(); }, 10000));
    EXPECT_EQ(ends.front(), MediaCompletion::Successful);
    EXPECT_EQ(device->mode(), MediaMode::Stopped);

    // A generated tone and an event sound play without error.
    EXPECT_TRUE(host.playTone(440, 150));
    // systemSound returns nothing to check. The wait on a condition that is never true only runs
    // the event loop for 300 ms, so both sounds get to play while the host still exists.
    host.systemSound(SystemSoundKind::Asterisk);
    waitFor([] { return false; }, 300);
}

TEST(RealPlayback, UnreadableFilesAreReportedNotHung)
{
    ASSERT_TRUE(soundSetupError.isEmpty()) << qPrintable(soundSetupError);
    TempFolder folder;
    QtMediaHost host;
    std::unique_ptr<MediaDevice> device = host.createDevice();
    QElapsedTimer t;
    t.start();
    // 5000 bytes of 'x' carry no RIFF header, so the open must fail with the "cannot be played"
    // text rather than the not-found one.
    EXPECT_FALSE(device->open(folder.write(QStringLiteral("noise.wav"), QByteArray(5000, 'x'))));
    EXPECT_TRUE(device->errorText().startsWith(QStringLiteral("The media file cannot be played"))) << qPrintable(device->errorText());
    EXPECT_FALSE(device->open(folder.file(QStringLiteral("missing.mp3"))));
    EXPECT_EQ(device->errorText(), QStringLiteral("The media file cannot be found."));
    // Both failed opens together must end within the host's open time-out plus two seconds, which
    // shows that an unreadable file does not hang the open.
    EXPECT_LT(t.elapsed(), QtMediaHost::kOpenTimeoutMs + 2000);
    // A device whose last open failed refuses to play.
    EXPECT_FALSE(device->play());
    // The probe of the headless driver refuses it too.
    EXPECT_FALSE(probeMediaFile(folder.file(QStringLiteral("noise.wav"))));
}

TEST(RealPlayback, AMediaPlayerPlaysAVideoToItsEndAndPaintsItsFrames)
{
    ASSERT_TRUE(soundSetupError.isEmpty()) << qPrintable(soundSetupError);
    TempFolder folder;
    QString error;
    const QString video = makeVideo(folder, &error);
    ASSERT_FALSE(video.isEmpty()) << qPrintable(error);

    // 20 frames at 20 frames a second should probe as about 1000 ms, within 100 ms, at the 64 × 48
    // size made above.
    const std::optional<MediaProbe> probe = probeMediaFile(video);
    ASSERT_TRUE(probe);
    EXPECT_NEAR(double(probe->durationMs), 1000.0, 100.0);
    EXPECT_EQ(probe->videoSize, QSize(64, 48));

    ObjectFixture f;
    QtMediaHost host;
    f.interpreter.services().media = host;  // real time: the null clock
    TestPage page(QSize(300, 200));
    page.show();
    // The player fills a 128 × 96 box on the 300 × 200 page. "[Pos]" names the variable that
    // f.var("Pos") reads. The done action sets Done to "yes", which is the signal the wait below
    // looks for.
    auto* player = static_cast<TTavrinMediaPlayer*>(f.make(int(ObjectType::MediaPlayer), &page, QRect(0, 0, 128, 96),
                                                           {{P::FileName, video},
                                                            {P::VarName, "[Pos]"},
                                                            {P::ShowControls, false},
                                                            {P::PaintMode, 1},
                                                            {P::DoneAction, "SetVar \"[Done]\" \"yes\""}}));
    player->setFillColor(0x00FF00FF);  // magenta: what shows without a frame
    // The page-enter and page-shown notices are given in that order, as a page would give them.
    // The player opens its file during them; if it fails, the LastError variable is printed.
    player->notice(ObjectNotice::PageEnter, QString());
    player->notice(ObjectNotice::PageShown, QString());
    ASSERT_TRUE(player->isOpen()) << qPrintable(f.var("LastError"));
    player->playMedia(false);
    qint64 highest = 0;
    // Each pass keeps the highest Pos seen, because Pos is rewound to 0 once the media ends. The
    // wait stops when the done action has set Done.
    ASSERT_TRUE(waitFor(
        [&] {
            highest = qMax(highest, f.var("Pos").toLongLong());
            return f.var("Done") == QLatin1String("yes");
        },
        10000));
    EXPECT_GT(highest, 0);
    EXPECT_EQ(f.var("Pos"), QStringLiteral("0"));  // rewound at the end
    // The test pattern's frames were painted, not the fill colour.
    const QImage shown = player->videoBox()->grab().toImage();
    // The sampled pixel sits at half the width and a quarter of the height. If no frame was
    // painted, it would be the magenta fill set above.
    EXPECT_NE(shown.pixelColor(shown.width() / 2, shown.height() / 4), QColor(255, 0, 255));
    // The page-leave notice ends the player's page life before the fixture and host are destroyed.
    player->notice(ObjectNotice::PageLeave, QString());
}

}  // namespace
}  // namespace tavrin::test
