#include "platform/wave_file.h"

#include <QtCore/QFile>
#include <QtCore/QtEndian>

namespace tavrin {

namespace {

constexpr qint64 kHeaderReadBytes = 64 * 1024;

quint32 le32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 le16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

}  // namespace

std::optional<WaveFormat> readWaveHeader(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    WaveFormat f;
    bool haveFormat = false;
    qsizetype at = 12;
    // Every chunk size is checked against what is there; a chunk may end
    // beyond the bytes given only when it is the data chunk.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > bytes.size())
                return std::nullopt;
            f.channels = le16(bytes, body + 2);
            f.sampleRate = int(le32(bytes, body + 4));
            f.byteRate = le32(bytes, body + 8);
            f.bitsPerSample = le16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || f.byteRate <= 0)
                return std::nullopt;
            f.dataBytes = size;
            f.dataOffset = body;
            return f;
        }
        // Chunks are padded to an even size.
        const qint64 next = qint64(body) + qint64(size) + (size & 1);
        if (next > bytes.size())
            return std::nullopt;
        at = qsizetype(next);
    }
    return std::nullopt;
}

std::optional<WaveFormat> readWaveFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<WaveFormat> f = readWaveHeader(file.read(kHeaderReadBytes));
    // A data chunk that claims more than the file holds plays what is there.
    if (f) {
        const qint64 available = file.size() - f->dataOffset;
        if (available >= 0 && f->dataBytes > available)
            f->dataBytes = available;
    }
    return f;
}

QByteArray waveFileBytes(const QByteArray& pcm, int channels, int sampleRate)
{
    QByteArray b;
    const quint16 blockAlign = quint16(channels * 2);
    b.append("RIFF");
    put32(b, quint32(36 + pcm.size()));
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, quint16(channels));
    put32(b, quint32(sampleRate));
    put32(b, quint32(sampleRate) * blockAlign);
    put16(b, blockAlign);
    put16(b, 16);
    b.append("data");
    put32(b, quint32(pcm.size()));
    b.append(pcm);
    return b;
}

}  // namespace tavrin
