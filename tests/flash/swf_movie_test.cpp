// Reading SWF headers and adding the player script: movies written by the
// tests' own writer, compressed and not, ActionScript 3 and damaged files.
#include <gtest/gtest.h>

#include <QtCore/QList>
#include <QtCore/QtEndian>

#include "flash/swf_movie.h"
#include "support/swf_writer.h"

namespace tavrin::test {
namespace {

using tavrin::testing::SwfWriter;

// Three frames at 24 a second on a 320 by 240 stage: the first draws a red box on blue, the second
// sends an FSCommand and the third stops; the header test expects version 8 from the writer's
// defaults.
QByteArray threeFrames()
{
    SwfWriter w(QSize(320, 240), 24);
    w.background(qRgb(0, 0, 255));
    w.rectangle(1, QRect(10, 20, 100, 50), qRgb(255, 0, 0));
    w.showFrame();
    w.fsCommand(QStringLiteral("hello"), QStringLiteral("a,b"));
    w.showFrame();
    w.stop();
    w.showFrame();
    return w.finish();
}

// The compressed form of an uncompressed movie.
QByteArray compressed(const QByteArray& movie)
{
    // The first 8 bytes (signature, version byte and 32-bit little-endian length) stay plain and
    // only the rest is compressed; qCompress puts a 4-byte big-endian size before its zlib stream,
    // and that size has no place in a movie.
    QByteArray zipped = qCompress(movie.mid(8));
    zipped.remove(0, 4);  // qCompress's length prefix
    // Bytes 3 to 7 carry over the version and the uncompressed length, which a compressed movie's
    // header keeps.
    QByteArray out = "CWS" + movie.mid(3, 5);
    return out + zipped;
}

// The codes of the top-level tags of an uncompressed movie.
QList<int> tagCodes(const QByteArray& movie)
{
    // The stage rectangle after the header begins with a 5-bit field width n and takes 5 + 4n bits
    // rounded up to whole bytes, then 4 bytes of frame rate and frame count; with n = 15 that is 9
    // bytes, so tags start at 8 + 9 + 4 = 21.
    const int n = quint8(movie[8]) >> 3;
    qsizetype at = 8 + (5 + 4 * n + 7) / 8 + 4;
    QList<int> codes;
    while (at + 2 <= movie.size()) {
        // The low 6 bits of a tag header give its length and the upper 10 its code; a length of
        // 0x3F means the real length follows as 32 bits.
        const quint16 head = qFromLittleEndian<quint16>(movie.constData() + at);
        qsizetype length = head & 0x3F;
        at += 2;
        if (length == 0x3F) {
            length = qFromLittleEndian<quint32>(movie.constData() + at);
            at += 4;
        }
        codes.append(head >> 6);
        at += length;
        // The End tag (code 0) stops the walk, so bytes after it are not read as tags.
        if ((head >> 6) == 0)
            break;
    }
    return codes;
}

TEST(SwfMovie, ReadsTheHeaderOfPlainAndCompressedMovies)
{
    const QByteArray movie = threeFrames();
    for (const QByteArray& data : {movie, compressed(movie)}) {
        QString error;
        const std::optional<swf::MovieInfo> info = swf::readMovie(data, &error);
        ASSERT_TRUE(info) << error.toStdString();
        EXPECT_EQ(info->version, 8);
        EXPECT_EQ(info->frameCount, 3);
        EXPECT_DOUBLE_EQ(info->frameRate, 24.0);
        EXPECT_EQ(info->width, 320);
        EXPECT_EQ(info->height, 240);
        EXPECT_FALSE(info->actionScript3);
        // The compressed flag follows the signature, so it is set only for the CWS copy.
        EXPECT_EQ(info->compressed, data.startsWith("CWS"));
    }
}

TEST(SwfMovie, AddsTheFirstAndLastFrameScripts)
{
    const QByteArray movie = threeFrames();
    for (const QByteArray& data : {movie, compressed(movie)}) {
        // Compressed input comes back uncompressed, so the header length must equal the whole
        // patched size.
        const std::optional<QByteArray> patched = swf::addPlayerScript(data);
        ASSERT_TRUE(patched);
        EXPECT_TRUE(patched->startsWith("FWS"));
        EXPECT_EQ(qFromLittleEndian<quint32>(patched->constData() + 4), quint32(patched->size()));
        // FileAttributes, background, shape, place, [player script], frame 1,
        // the FSCommand, frame 2, stop, [last-frame script], frame 3, end.
        EXPECT_EQ(tagCodes(*patched), (QList<int>{69, 9, 2, 26, 12, 1, 12, 1, 12, 12, 1, 0}));
        EXPECT_TRUE(patched->contains("tvGotoStop"));
        EXPECT_TRUE(patched->contains("ExternalInterface"));
        const std::optional<swf::MovieInfo> info = swf::readMovie(*patched);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->frameCount, 3);
    }
    // A movie of one frame gets both scripts before its only frame.
    SwfWriter one(QSize(10, 10));
    one.showFrame();
    const std::optional<QByteArray> single = swf::addPlayerScript(one.finish());
    ASSERT_TRUE(single);
    // With one frame the first-frame and last-frame scripts (code 12) both go before its only
    // ShowFrame.
    EXPECT_EQ(tagCodes(*single), (QList<int>{69, 12, 12, 1, 0}));
}

TEST(SwfMovie, LeavesActionScript3AndUnreadableMoviesAsTheyAre)
{
    QByteArray as3 = threeFrames();
    // The FileAttributes body follows the header: set its ActionScript 3 flag.
    const int n = quint8(as3[8]) >> 3;
    // The +2 skips the FileAttributes tag header to reach its first flag byte; writing 0x08 there
    // replaces every other flag in that byte.
    const qsizetype flags = 8 + (5 + 4 * n + 7) / 8 + 4 + 2;
    as3[flags] = char(0x08);
    ASSERT_TRUE(swf::readMovie(as3));
    EXPECT_TRUE(swf::readMovie(as3)->actionScript3);
    // The header still reads, but a movie with this flag is returned unpatched.
    EXPECT_FALSE(swf::addPlayerScript(as3));

    QByteArray lzma = threeFrames();
    // A 'Z' signature marks an LZMA movie: its header is read, but no script is added.
    lzma[0] = 'Z';
    ASSERT_TRUE(swf::readMovie(lzma));
    EXPECT_TRUE(swf::readMovie(lzma)->lzma);
    EXPECT_FALSE(swf::addPlayerScript(lzma));

    struct Bad {
        const char* what;
        QByteArray data;
        const char* error;
    };
    QByteArray cut = threeFrames();
    // Dropping the last 20 bytes cuts into the tag stream, so the file ends before its End tag.
    cut.chop(20);
    QByteArray lying = compressed(threeFrames());
    // A compressed header claiming nearly 4 GiB must be reported as damaged.
    qToLittleEndian<quint32>(0xFFFFFFF0u, lying.data() + 4);
    QByteArray garbage = compressed(threeFrames());
    // Twelve bytes keep the header and only the first 4 bytes of the zlib stream.
    garbage.truncate(12);
    for (const Bad& b : {Bad{"empty", QByteArray(), "The file is not a Flash movie."},
                         Bad{"text", QByteArray("<html>not a movie</html>"), "The file is not a Flash movie."},
                         Bad{"cut", cut, "The Flash movie is damaged."},
                         Bad{"huge length", lying, "The Flash movie is damaged."},
                         Bad{"cut stream", garbage, "The Flash movie is damaged."}}) {
        QString error;
        EXPECT_FALSE(swf::readMovie(b.data, &error)) << b.what;
        EXPECT_EQ(error, QString::fromLatin1(b.error)) << b.what;
        EXPECT_FALSE(swf::addPlayerScript(b.data)) << b.what;
    }
}

}  // namespace
}  // namespace tavrin::test
