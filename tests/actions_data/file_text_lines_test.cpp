/*
 * Tests the reading and writing of single lines in text files, the parsing of line-number
 * parameters, device names, waiting on a locked file, and line counting. Each test builds a
 * TextFileLines over a PathResolver rooted in a fresh temporary folder, so a plain name like
 * "f.txt" resolves inside that folder. A read returns a LineReadResult with ok, text and error. A
 * write returns an empty QString on success or an error message. cacheRestarts counts how often
 * reading had to start again from the top of the file, and several tests check exactly when that
 * happens.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "actions/file_text_lines.h"
#include "support/temp_folder.h"

using namespace tavrin;
using tavrin::test::TempFolder;

namespace {

// Members are built in declaration order: folder, then a resolver on its path, then TextFileLines
// holding the resolver's address. Reordering them would hand an unbuilt object to the next member.
// The other three FileContext slots are null here.
struct Lines {
    TempFolder t;
    PathResolver resolver{t.path()};
    TextFileLines lines{FileContext{&resolver, nullptr, nullptr, nullptr}};
    // Writes raw bytes, so each test controls its line ends exactly; returns the file's full path.
    QString put(const QByteArray& data) { return t.write(QStringLiteral("f.txt"), data); }
    QByteArray content() { return TempFolder::read(t.file(QStringLiteral("f.txt"))); }
    // Keeps only the text and drops ok and error, so use it only where the read is expected to
    // succeed.
    QString read(qint64 n) { return lines.read(QStringLiteral("f.txt"), n).text; }
};

}  // namespace

// Both parsers trim blanks, take "all" in any case as -1 and turn anything unparsable, including
// "Append" and "", into 0. In this table, read and write agree on every input.
TEST(LineNumbers, ParametersOfReadAndWrite)
{
    struct Case {
        const char* text;
        qint64 read;
        qint64 write;
    } cases[] = {
        {"3", 3, 3}, {"all", -1, -1}, {"ALL", -1, -1}, {"Append", 0, 0},
        {"x", 0, 0}, {"", 0, 0},      {" 7 ", 7, 7},   {"-1", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readLineNumber(QString::fromLatin1(c.text)), c.read) << c.text;
        EXPECT_EQ(writeLineNumber(QString::fromLatin1(c.text)), c.write) << c.text;
    }
}

TEST(FileRead, LinesAndLineEnds)
{
    Lines l;
    l.put("one\r\ntwo|2\nthree\rfour\r\n\r\nsix\xe9");
    struct Case {
        qint64 line;
        const char* text;
    } cases[] = {
        {1, "one"}, {2, "two\r\n2"}, {3, "three"}, {4, "four"}, {5, ""}, {6, "six\xc3\xa9"}, {7, ""}, {100, ""},
    };
    for (const Case& c : cases) {
        const LineReadResult r = l.lines.read(QStringLiteral("f.txt"), c.line);
        EXPECT_TRUE(r.ok) << c.line;
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.line;
    }
    // Below 1: the whole file, unchanged.
    EXPECT_EQ(l.read(-1), QString::fromUtf8("one\r\ntwo|2\nthree\rfour\r\n\r\nsix\xc3\xa9"));
    EXPECT_EQ(l.read(0), l.read(-1));
    // A missing file is the one failing read here: ok is false and error carries the message.
    const LineReadResult missing = l.lines.read(QStringLiteral("none.txt"), 1);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, QStringLiteral("File not found!"));
}

TEST(FileRead, LineBeyondATwoLineFileIsEmpty)
{
    Lines l;
    l.put("a\r\nb");
    const LineReadResult r = l.lines.read(QStringLiteral("f.txt"), 3);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.text, QString());
}

TEST(FileRead, SequentialReadsPassOverTheFileOnce)
{
    Lines l;
    QByteArray data;
    for (int i = 1; i <= 1000; ++i)
        data += "line " + QByteArray::number(i) + "\r\n";
    l.put(data);
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(l.read(i), QStringLiteral("line %1").arg(i));
    EXPECT_EQ(l.lines.cacheRestarts(), 1u);
    // Going back restarts from the top.
    EXPECT_EQ(l.read(5), QStringLiteral("line 5"));
    EXPECT_EQ(l.lines.cacheRestarts(), 2u);
}

TEST(FileRead, AnyChangeOfTheFileRestarts)
{
    Lines l;
    l.put("a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(l.read(1), QStringLiteral("a"));
    // Another program replaces the file with one of the same size, at once.
    const QString other = l.t.write(QStringLiteral("g.txt"), "A\r\nB\r\nC\r\nD\r\n");
    ASSERT_TRUE(QFile::remove(l.t.file(QStringLiteral("f.txt"))));
    ASSERT_TRUE(QFile::rename(other, l.t.file(QStringLiteral("f.txt"))));
    EXPECT_EQ(l.read(2), QStringLiteral("B"));
    EXPECT_EQ(l.lines.cacheRestarts(), 2u);
    // Our own write restarts too.
    EXPECT_EQ(l.lines.write(QStringLiteral("f.txt"), LineWriteMode::Write, 3, QStringLiteral("new")), QString());
    EXPECT_EQ(l.read(3), QStringLiteral("new"));
    EXPECT_EQ(l.lines.cacheRestarts(), 3u);
    // A change in place (same file, same second) is noticed by its size:
    // the buffered rest of the file is not used.
    {
        QFile f(l.t.file(QStringLiteral("f.txt")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("E\r\n");
    }
    EXPECT_EQ(l.read(4), QStringLiteral("DE"));
    EXPECT_EQ(l.lines.cacheRestarts(), 4u);
}

TEST(FileWrite, ModesAndLines)
{
    struct Case {
        const char* before;  // nullptr: no file
        LineWriteMode mode;
        qint64 line;
        const char* text;
        const char* after;
    } cases[] = {
        {nullptr, LineWriteMode::Write, 0, "x", "x"},     // append creates the file
        {"", LineWriteMode::Write, 0, "x", "x"},          // append to empty: no leading break
        {"a", LineWriteMode::Write, 0, "x", "a\r\nx"},    // one byte: a break first
        {"ab", LineWriteMode::Write, 0, "x", "ab\r\nx"},  // no final break: one first
        {"ab\r\n", LineWriteMode::Write, 0, "x", "ab\r\nx"},
        {"ab\r\n", LineWriteMode::Write, 0, "x\r\ny", "ab\r\nx|y"},  // one write is one line
        {"old", LineWriteMode::Write, -1, "p|q", "p\r\nq"},          // all: "|" becomes a break, none added
        {"a\r\nb", LineWriteMode::Write, 5, "e", "a\r\nb\r\n\r\n\r\ne"},
        {"a\r\nb\r\nc", LineWriteMode::Write, 2, "x\r\ny", "a\r\nx|y\r\nc"},
        {"a\nb\rc\r\n", LineWriteMode::Write, 1, "z", "z\r\nb\r\nc"},  // rewritten with CR LF, none at the end
        {"a\r\nb", LineWriteMode::Insert, 5, "", "a\r\nb\r\n\r\n\r\n\r\n"},
        {"a\r\nb", LineWriteMode::Insert, 1, "", "\r\na\r\nb"},
        {"a\r\nb\r\nc", LineWriteMode::Delete, 2, "", "a\r\nc"},
        {"a\r\nb\r\n", LineWriteMode::Delete, 3, "", "a\r\nb\r\n"},  // beyond the end: byte for byte unchanged
        {"a\r\nb", LineWriteMode::Delete, -1, "", "a\r\nb"},         // never empties the file
        {"a\r\nb", LineWriteMode::Insert, -1, "", "a\r\nb"},
    };
    for (const Case& c : cases) {
        // A fresh fixture per case gives each case its own folder; a null before means no file is
        // created first.
        Lines l;
        if (c.before)
            l.put(c.before);
        EXPECT_EQ(l.lines.write(QStringLiteral("f.txt"), c.mode, c.line, QString::fromLatin1(c.text)), QString())
            << c.before << " " << c.line;
        EXPECT_EQ(l.content(), QByteArray(c.after)) << (c.before ? c.before : "(none)") << " line " << c.line;
    }
}

// The true argument writes the text literally: "|" stays as it is and CR LF stays a real break,
// both when replacing and when appending. The append adds no break of its own because the file
// already ends in CR LF.
TEST(FileWrite, LiteralTextKeepsItsBreaks)
{
    Lines l;
    l.put("a");
    EXPECT_EQ(l.lines.write(QStringLiteral("f.txt"), LineWriteMode::Write, -1, QStringLiteral("p|q\r\n"), true),
              QString());
    EXPECT_EQ(l.content(), QByteArray("p|q\r\n"));
    EXPECT_EQ(l.lines.write(QStringLiteral("f.txt"), LineWriteMode::Write, 0, QStringLiteral("r\r\ns"), true),
              QString());
    EXPECT_EQ(l.content(), QByteArray("p|q\r\nr\r\ns"));
}

TEST(FileWrite, CodePageAndInsertedLineCount)
{
    Lines l;
    l.put("a\r\nb");
    EXPECT_EQ(l.lines.write(QStringLiteral("f.txt"), LineWriteMode::Insert, 5, QString()), QString());
    // Six lines were written; with no line end after the last, the empty
    // sixth one reads back as the end of the fifth.
    EXPECT_EQ(l.content(), QByteArray("a\r\nb\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(l.lines.lineCount(QStringLiteral("f.txt")), 5);
    EXPECT_EQ(l.lines.write(QStringLiteral("f.txt"), LineWriteMode::Write, 1, QString::fromUtf8("caf\xc3\xa9")),
              QString());
    // Writes go through a code page, so é is stored as the single byte 0xE9. Only the first line
    // is compared here.
    EXPECT_EQ(l.content().left(6), QByteArray("caf\xe9\r\n"));
}

// "lpt1" and "COM4" are routed to the deviceWriter, never to a file, with the name uppercased and
// the line number ignored. Write sends the text plus CR LF; Insert sends only CR LF and drops its
// text. Without a writer, the call reports the device as unavailable and creates no file. "LPT5"
// and a name with a folder are not device names.
TEST(FileWrite, DevicesAreNeverFiles)
{
    TempFolder t;
    PathResolver resolver(t.path());
    QString device;
    QByteArray sent;
    TextFileLines::Options options;
    options.deviceWriter = [&](const QString& d, const QByteArray& bytes) {
        device = d;
        sent = bytes;
        return QString();
    };
    TextFileLines lines(FileContext{&resolver, nullptr, nullptr, nullptr}, options);
    EXPECT_EQ(lines.write(QStringLiteral("lpt1"), LineWriteMode::Write, 3, QStringLiteral("hi")), QString());
    EXPECT_EQ(device, QStringLiteral("LPT1"));
    EXPECT_EQ(sent, QByteArray("hi\r\n"));
    EXPECT_EQ(lines.write(QStringLiteral("COM4"), LineWriteMode::Insert, 1, QStringLiteral("ignored")), QString());
    EXPECT_EQ(sent, QByteArray("\r\n"));
    TextFileLines plain(FileContext{&resolver, nullptr, nullptr, nullptr});
    EXPECT_EQ(plain.write(QStringLiteral("COM1"), LineWriteMode::Write, 0, QStringLiteral("x")),
              QStringLiteral("The device COM1 is not available."));
    EXPECT_FALSE(QFile::exists(t.file(QStringLiteral("COM1"))));
    EXPECT_FALSE(isDeviceName(QStringLiteral("LPT5")));
    EXPECT_FALSE(isDeviceName(QStringLiteral("dir\\LPT1")));
}

// An exclusive flock held by another descriptor makes every one of the 3 attempts fail, 1 ms
// apart. The file keeps "keep", and the busy pointer is shown once and ended once. Once the lock
// is gone, the same call succeeds.
TEST(FileWrite, WaitsForAnotherWriterThenGivesUp)
{
    TempFolder t;
    PathResolver resolver(t.path());
    const QString path = t.write(QStringLiteral("f.txt"), "keep");
    // depth tracks begin/end balance, and shown counts every begin call.
    struct Busy : BusyPointer {
        int depth = 0, shown = 0;
        void begin() override { ++depth, ++shown; }
        void end() override { --depth; }
    } busy;
    TextFileLines::Options options;
    options.openAttempts = 3;
    options.retryPause = std::chrono::milliseconds(1);
    TextFileLines lines(FileContext{&resolver, nullptr, &busy, nullptr}, options);
    // The POSIX descriptor holds the lock until it is closed below.
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(lines.write(QStringLiteral("f.txt"), LineWriteMode::Write, -1, QStringLiteral("lost?")),
              QStringLiteral("Access denied!"));
    EXPECT_EQ(TempFolder::read(path), "keep");
    EXPECT_EQ(busy.shown, 1);
    EXPECT_EQ(busy.depth, 0);
    ::close(holder);
    EXPECT_EQ(lines.write(QStringLiteral("f.txt"), LineWriteMode::Write, -1, QStringLiteral("now")), QString());
    EXPECT_EQ(TempFolder::read(path), "now");
}

// An empty file has 0 lines. A final CR LF does not start a new line ("a\r\n" is 1), but an empty
// line between two breaks counts ("a\r\n\r\n" is 2). A lone CR and a lone LF each end a line, and
// a missing file counts 0.
TEST(FileLen, CountsLines)
{
    struct Case {
        const char* data;
        qint64 count;
    } cases[] = {
        {"", 0}, {"a", 1}, {"a\r\n", 1}, {"a\r\nb", 2}, {"\r\n", 1}, {"a\rb\nc", 3}, {"a\r\n\r\n", 2},
    };
    for (const Case& c : cases) {
        Lines l;
        l.put(c.data);
        EXPECT_EQ(l.lines.lineCount(QStringLiteral("f.txt")), c.count) << c.data;
    }
    Lines l;
    EXPECT_EQ(l.lines.lineCount(QStringLiteral("none.txt")), 0);
}
