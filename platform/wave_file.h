#pragma once
// The header of a RIFF wave file: enough to know how long the sound plays
// (the headless driver plays a file for its real duration) and to write the
// generated tones. QtCore only.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace tavrin {

struct WaveFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    qint64 byteRate = 0;
    qint64 dataBytes = 0;
    qint64 dataOffset = 0;  // where the samples begin in the file
    // Milliseconds of sound in the data chunk.
    qint64 durationMs() const { return byteRate > 0 ? dataBytes * 1000 / byteRate : 0; }
};

// Reads the header of `bytes` (the file's beginning is enough when the data
// chunk's size is in it); nothing when it is not a wave file we can time.
std::optional<WaveFormat> readWaveHeader(const QByteArray& bytes);
// The same for a file on disk (reads its first 64 KiB).
std::optional<WaveFormat> readWaveFile(const QString& path);

// A whole wave file of 16-bit PCM samples (mono or interleaved).
QByteArray waveFileBytes(const QByteArray& pcm, int channels, int sampleRate);

}  // namespace tavrin
