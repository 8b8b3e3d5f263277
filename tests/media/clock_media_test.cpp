/*
 * Checks ClockMediaHost devices, whose playback runs on a VirtualClock instead of real time. Each
 * test advances the clock and then reads the position, the mode and any completions. Wave files
 * are built in a TempFolder with waveFileBytes, so their length is known. Other formats need a
 * prober given to the host.
 */
#include <gtest/gtest.h>

#include "hosts/clock_media.h"
#include "hosts/publication_clock.h"
#include "platform/wave_file.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

class ClockMediaTest : public ::testing::Test {
protected:
    ClockMediaTest() : host(clock) {}
    // A silent wave file of `ms` milliseconds (8000 Hz mono).
    QString wave(const QString& name, int ms) const
    {
        // The data is 16 bytes per millisecond, so 750 ms makes 12000 bytes.
        return folder.write(name, waveFileBytes(QByteArray(ms * 16, '\0'), 1, 8000));
    }

    TempFolder folder;
    VirtualClock clock;
    ClockMediaHost host;
};

TEST_F(ClockMediaTest, AWaveFilePlaysForItsDurationOnTheClock)
{
    std::unique_ptr<MediaDevice> d = host.createDevice();
    std::vector<MediaCompletion> ends;
    d->setCompletionHandler([&](MediaCompletion how) { ends.push_back(how); });
    ASSERT_TRUE(d->open(wave(QStringLiteral("a.wav"), 750)));
    EXPECT_EQ(d->length(), 750);
    EXPECT_EQ(d->mode(), MediaMode::Stopped);
    ASSERT_TRUE(d->play());
    EXPECT_TRUE(ends.empty());  // never inside play()
    // The position follows the clock while playing. A pause holds it at 300 even after 1000 more
    // milliseconds.
    clock.advance(300);
    EXPECT_EQ(d->position(), 300);
    EXPECT_EQ(d->mode(), MediaMode::Playing);
    d->pause();
    clock.advance(1000);
    EXPECT_EQ(d->position(), 300);
    EXPECT_EQ(d->mode(), MediaMode::Paused);
    ASSERT_TRUE(d->play());
    // 300 played plus 449 is one short of 750, so the completion arrives only on the last
    // millisecond. It arrives once, as Successful, and leaves the device stopped at its end.
    clock.advance(449);
    EXPECT_TRUE(ends.empty());
    clock.advance(1);
    EXPECT_EQ(ends, std::vector<MediaCompletion>{MediaCompletion::Successful});
    EXPECT_EQ(d->position(), 750);
    EXPECT_EQ(d->mode(), MediaMode::Stopped);
}

TEST_F(ClockMediaTest, PlaysToAGivenEndAndSeeksWithinTheFile)
{
    std::unique_ptr<MediaDevice> d = host.createDevice();
    int ends = 0;
    d->setCompletionHandler([&](MediaCompletion) { ++ends; });
    ASSERT_TRUE(d->open(wave(QStringLiteral("b.wav"), 1000)));
    // A seek past the end is clamped to 1000. play(400) started from 200 ends after 200 ms, with
    // the position at the given end.
    d->seek(5000);
    EXPECT_EQ(d->position(), 1000);  // held to the length
    d->seek(200);
    ASSERT_TRUE(d->play(400));
    clock.advance(200);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(d->position(), 400);
    d->stop();
    EXPECT_EQ(d->mode(), MediaMode::Stopped);
}

TEST_F(ClockMediaTest, UnplayableFilesSayWhy)
{
    std::unique_ptr<MediaDevice> d = host.createDevice();
    // A failed open leaves a readable errorText, and a missing file reads differently from a file
    // that cannot be played. A device left in this state is not open and will not play.
    EXPECT_FALSE(d->open(folder.file(QStringLiteral("missing.wav"))));
    EXPECT_EQ(d->errorText(), QStringLiteral("The media file cannot be found."));
    EXPECT_FALSE(d->open(folder.write(QStringLiteral("noise.mp3"), "not a sound")));
    EXPECT_TRUE(d->errorText().startsWith(QStringLiteral("The media file cannot be played")));
    EXPECT_FALSE(d->isOpen());
    EXPECT_FALSE(d->play());

    // A prober gives other formats their duration and picture size.
    ClockMediaHost probing(clock, [](const QString&) { return MediaProbe{2000, QSize(320, 240)}; });
    std::unique_ptr<MediaDevice> v = probing.createDevice();
    ASSERT_TRUE(v->open(folder.write(QStringLiteral("clip.mp4"), "frames")));
    EXPECT_EQ(v->length(), 2000);
    EXPECT_TRUE(v->hasVideo());
    EXPECT_EQ(v->videoSize(), QSize(320, 240));
}

}  // namespace
}  // namespace tavrin::test
