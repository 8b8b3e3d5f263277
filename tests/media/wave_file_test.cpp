#include <gtest/gtest.h>

#include "platform/wave_file.h"
#include "support/temp_folder.h"

namespace tavrin::test {
namespace {

TEST(WaveFile, TimesTheDataChunk)
{
    // Half a second of 16-bit stereo at 8000 Hz.
    const QByteArray wave = waveFileBytes(QByteArray(8000 * 2 * 2 / 2, '\0'), 2, 8000);
    const std::optional<WaveFormat> f = readWaveHeader(wave);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->channels, 2);
    EXPECT_EQ(f->sampleRate, 8000);
    EXPECT_EQ(f->bitsPerSample, 16);
    EXPECT_EQ(f->durationMs(), 500);
    EXPECT_EQ(f->dataOffset, 44);
}

TEST(WaveFile, SkipsOtherChunksAndRefusesWhatIsNotAWave)
{
    QByteArray wave = waveFileBytes(QByteArray(16000, '\0'), 1, 8000);  // one second
    // A "LIST" chunk of odd size (padded) between the format and the data.
    wave.insert(36, QByteArray("LIST\x03\x00\x00\x00" "abc\x00", 12));
    const std::optional<WaveFormat> f = readWaveHeader(wave);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->durationMs(), 1000);

    const QByteArray bad[] = {
        QByteArray(),
        QByteArray("RIFF\x10\x00\x00\x00WAVX", 12),
        wave.left(30),                                      // the format chunk cut
        QByteArray("RIFF\x00\x00\x00\x00WAVEdata\x04\x00\x00\x00", 20),  // data before any format
        QByteArray("RIFF\x00\x00\x00\x00WAVEjunk\xff\xff\xff\xff", 20),  // a chunk beyond the bytes
    };
    for (const QByteArray& b : bad)
        EXPECT_FALSE(readWaveHeader(b)) << b.toHex().constData();
}

TEST(WaveFile, AFileCutShortPlaysWhatItHolds)
{
    TempFolder folder;
    QByteArray wave = waveFileBytes(QByteArray(16000, '\0'), 1, 8000);
    wave.chop(8000);  // half of the samples are missing
    const std::optional<WaveFormat> f = readWaveFile(folder.write(QStringLiteral("cut.wav"), wave));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->durationMs(), 500);
    EXPECT_FALSE(readWaveFile(folder.file(QStringLiteral("missing.wav"))));
}

}  // namespace
}  // namespace tavrin::test
