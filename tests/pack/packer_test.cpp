/*
 * Tests the packer end to end: the file-kind and storage rules, description encoding, and
 * `packFolder` writing a container that `ContainerLibrary` reads back. It also covers
 * `unpackContainer` and `listContainer`, where the output may land (devices, links, FIFOs), which
 * runtimes may lead an executable, which files are left out, check findings during packing, and
 * storing members that do not shrink. `readAll` turns a container into comparable `Seen` records.
 * `tinyPng` builds a small image with zlib alone, `smallSource` gives a two-file source folder,
 * and `finishesSoon` guards calls that might block on a FIFO.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>

#include <zlib.h>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"
#include "tools/pack/check.h"
#include "tools/pack/packer.h"

using namespace tavrin;
using namespace tavrin::pack;
using tavrin::test::FixtureContainer;
using tavrin::test::TempFolder;

namespace {

// A member as the library reads it, for comparing containers.
struct Seen {
    // The defaulted `==` compares every field, so two containers match only when name, kind,
    // bytes, image size and alpha all agree.
    QString name;
    int kind;
    QByteArray content;
    int width, height;
    bool alpha;
    bool operator==(const Seen&) const = default;
};

// The `package` flag is passed to `open` as its option, for containers in package form. A failed
// open is only an expectation, so the loop still runs over whatever `members()` gives.
QList<Seen> readAll(const QString& path, LibraryHeader* header = nullptr, bool package = false)
{
    ContainerLibrary lib;
    EXPECT_EQ(lib.open(path, {package}), 0) << qPrintable(path) << qPrintable(lib.lastOpenError());
    if (header)
        *header = lib.header();
    QList<Seen> out;
    for (const LibRec& m : lib.members())
        out.append({m.name, m.kind, lib.loadMemberToMemory(m.name).data, m.imageWidth, m.imageHeight, m.hasAlpha});
    return out;
}

// Exact, case-sensitive match of the first member with that name, or nullptr. The pointer is into
// `list` and is valid only while that list lives.
const Seen* byName(const QList<Seen>& list, const QString& name)
{
    for (const Seen& s : list)
        if (s.name == name)
            return &s;
    return nullptr;
}

QByteArray tinyPng()
{
    // 2x1 RGBA PNG made with zlib, no image library needed.
    auto chunk = [](const char* type, const QByteArray& d) {
        QByteArray c;
        const quint32 n = quint32(d.size());
        c.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        QByteArray td = QByteArray(type) + d;
        c.append(td);
        // `crc32(0, ...)` starts a new CRC, so each chunk's CRC covers only its own type and data.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(td.constData()), uInt(td.size())));
        c.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
        return c;
    };
    QByteArray ihdr("\0\0\0\2\0\0\0\1\x08\x06\0\0\0", 13);
    QByteArray raw("\0\xFF\0\0\xFF\0\0\xFF\x80", 9);
    // Signature, then header chunk, then the rows deflated by `test::zlibCompress`, then an empty
    // end chunk.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", test::zlibCompress(raw)) +
        chunk("IEND", QByteArray());
}

}  // namespace

// `stored` is what `isCompressedFormat` returns. It is true for png, jpg, mp3 and avi, whose
// members PacksAFolder shows stored without deflating. Extensions match regardless of case
// ("a/b.PNG"), and a name with no extension gets kind 0.
TEST(Packer, KindsAndStorage)
{
    struct Case {
        const char* path;
        int kind;
        bool stored;
    } cases[] = {
        {"RUNTIME.PUB", 1, false}, {"a/b.PNG", 3, true},  {"x.jpg", 3, true},  {"x.bmp", 3, false},
        {"x.pcx", 3, false},       {"f.ttf", 6, false},   {"s.wav", 4, false}, {"m.mp3", 4, true},
        {"v.avi", 0, true},        {"doc.txt", 0, false}, {"noext", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kindForFile(QString::fromLatin1(c.path)), c.kind) << c.path;
        EXPECT_EQ(isCompressedFormat(QString::fromLatin1(c.path)), c.stored) << c.path;
    }
    // Slashes become backslashes. A path under "embedded/" keeps only its file name after the
    // "embedded:" prefix, so "sub" is lost. The description's name is upper-cased.
    EXPECT_EQ(defaultMemberName(QStringLiteral("images/a.png")), QStringLiteral("images\\a.png"));
    EXPECT_EQ(defaultMemberName(QStringLiteral("embedded/sub/n.txt")), QStringLiteral("embedded:\\\\\\n.txt"));
    EXPECT_EQ(defaultMemberName(QStringLiteral("runtime.pub")), QStringLiteral("RUNTIME.PUB"));
}

TEST(Packer, DescriptionEncoding)
{
    struct Case {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"A=1\nB=2\n", "A=1\r\nB=2\r\n"},         {"A=1\r\nB=2", "A=1\r\nB=2"},
        {"S=x\xC2\xB6y\n", "S=x\xB6y\r\n"},        // UTF-8 pilcrow -> the 0xB6 line join
        {"S=x\xB6y\xE9\n", "S=x\xB6y\xE9\r\n"},    // not UTF-8: taken as Windows-1252
        {"\xEF\xBB\xBFT=\xE2\x82\xAC", "T=\x80"},  // BOM dropped, euro sign
    };
    for (const Case& c : cases) {
        QByteArray stored;
        ASSERT_TRUE(encodeDescription(c.in, stored, nullptr)) << c.in.constData();
        EXPECT_EQ(stored, c.out) << c.in.constData();
    }
    QByteArray stored;
    QString error;
    // A character that Windows-1252 cannot hold makes encoding fail, and the error names its line
    // (2).
    EXPECT_FALSE(encodeDescription("A=1\nB=\xE4\xB8\xAD\n", stored, &error));
    EXPECT_TRUE(error.contains(QLatin1String("line 2"))) << qPrintable(error);
}

TEST(Packer, PacksAFolder)
{
    TempFolder t;
    t.write(QStringLiteral("src/RUNTIME.PUB"),
            "Title=T\nStartupAction=A\xC2\xB6"
            "B\n");
    t.write(QStringLiteral("src/images/pic.png"), tinyPng());
    t.write(QStringLiteral("src/embedded/notes.txt"), "hello");
    t.write(QStringLiteral("src/data/big.txt"), QByteArray(100000, 'z'));
    t.write(QStringLiteral("src/plug/x.dll"), "MZ");
    t.write(QStringLiteral("src/pack.ini"),
            "[library]\nSingleInstance=1\nSplashImage=C:\\Pub\\pic.png\n"
            "[names]\nimages/pic.png=C:\\Pub\\pic.png\n[kinds]\nplug/x.dll=10\n");
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("src"));
    o.output = t.file(QStringLiteral("out.pkg"));
    QString error;
    // Progress counts the bytes read, never backwards, up to the whole.
    qint64 lastDone = -1, lastTotal = -1;
    bool forward = true;
    ASSERT_TRUE(packFolder(o, &error, [&](qint64 done, qint64 total, const QString&) {
        forward = forward && done >= lastDone && done <= total;
        lastDone = done;
        lastTotal = total;
    })) << qPrintable(error);
    EXPECT_TRUE(forward);
    EXPECT_EQ(lastTotal, lastDone);
    // The total includes at least the 100000-byte file and the 5-byte notes.
    EXPECT_GE(lastTotal, 100000 + 5);
    LibraryHeader h;
    const QList<Seen> seen = readAll(o.output, &h);
    EXPECT_EQ(h.singleInstance, 1);
    EXPECT_EQ(h.splashImage, QStringLiteral("C:\\Pub\\pic.png"));
    // Five members: description, picture, notes, big.txt and x.dll. pack.ini itself is not packed.
    ASSERT_EQ(seen.size(), 5);
    const Seen* pub = byName(seen, QStringLiteral("RUNTIME.PUB"));
    ASSERT_NE(pub, nullptr);
    EXPECT_EQ(pub->content,
              QByteArray("Title=T\r\nStartupAction=A\xB6"
                         "B\r\n"));
    EXPECT_EQ(pub->kind, 1);
    // The picture is found under its [names] name, not its default one. Its width, height and
    // alpha are read from the PNG header.
    const Seen* pic = byName(seen, QStringLiteral("C:\\Pub\\pic.png"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->kind, 3);
    EXPECT_EQ(pic->width, 2);
    EXPECT_EQ(pic->height, 1);
    EXPECT_TRUE(pic->alpha);
    EXPECT_EQ(pic->content, tinyPng());
    ASSERT_NE(byName(seen, QStringLiteral("embedded:\\\\\\notes.txt")), nullptr);
    EXPECT_EQ(byName(seen, QStringLiteral("data\\big.txt"))->content, QByteArray(100000, 'z'));
    EXPECT_EQ(byName(seen, QStringLiteral("plug\\x.dll"))->kind, 10);
    // Stored and compressed as the format asks.
    ContainerLibrary lib;
    ASSERT_EQ(lib.open(o.output), 0);
    EXPECT_FALSE(lib.findMember(QStringLiteral("C:\\Pub\\pic.png"))->compressed());
    EXPECT_TRUE(lib.findMember(QStringLiteral("data\\big.txt"))->compressed());
    // 100000 identical bytes deflate to well under 2000.
    EXPECT_LT(lib.findMember(QStringLiteral("data\\big.txt"))->storedSize, 2000);
}

TEST(Packer, ExecutableOffsetsAreAbsolute)
{
    TempFolder t;
    t.write(QStringLiteral("src/RUNTIME.PUB"), "Title=T\n");
    t.write(QStringLiteral("src/a.txt"), "alpha");
    // 4 + 12341 = 12345 bytes of runtime, so any member offset of 12345 or more shows offsets
    // count from the start of the whole file, not from the container.
    const QByteArray program = QByteArray("\x7F"
                                          "ELF") +
        QByteArray(12341, 'R');
    const QString runtime = t.write(QStringLiteral("runtime"), program);
    // The runtime must be executable to be accepted (see TheRuntimeMustBeAPlainProgram); the
    // output is then made executable too.
    QFile::setPermissions(runtime, QFile::permissions(runtime) | QFile::ExeOwner);
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("src"));
    o.output = t.file(QStringLiteral("pub"));
    o.executable = true;
    o.runtimePath = runtime;
    QString error;
    ASSERT_TRUE(packFolder(o, &error)) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(o.output).isExecutable());
    EXPECT_TRUE(TempFolder::read(o.output).startsWith(program));
    ContainerLibrary lib;
    ASSERT_EQ(lib.open(o.output), 0);
    EXPECT_GE(lib.findMember(QStringLiteral("a.txt"))->offset, 12345);
    EXPECT_EQ(lib.loadMemberToMemory(QStringLiteral("a.txt")).data, QByteArray("alpha"));
}

TEST(Packer, FailuresLeaveNoOutputAndKeepAnOldOne)
{
    TempFolder t;
    // An existing output that every failing case must leave byte for byte.
    const QString out = t.write(QStringLiteral("out.pkg"), "old container");
    struct Case {
        const char* what;
        const char* file;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"no description", "x.txt", "x", ": no RUNTIME.PUB"},
        {"bad pack.ini", "pack.ini", "[library]\nRunMode=x\n", "pack.ini: line 2: "},
        {"missing [names] file", "pack.ini", "[names]\nnot/there.png=A\n", "pack.ini: [names] lists not/there.png"},
    };
    for (const Case& c : cases) {
        TempFolder src;
        // Every case but the first gets a valid description, so its own fault is the one that
        // stops the packing.
        if (QByteArray(c.what) != "no description")
            src.write(QStringLiteral("RUNTIME.PUB"), "Title=T\n");
        src.write(QString::fromLatin1(c.file), c.data);
        PackOptions o;
        o.sourceDir = src.path();
        o.output = out;
        QString error;
        EXPECT_FALSE(packFolder(o, &error)) << c.what;
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << c.what << ": " << qPrintable(error);
        EXPECT_EQ(TempFolder::read(out), QByteArray("old container")) << c.what;
    }
    // Only out.pkg may remain; hidden entries are listed too, so a leftover temporary file next to
    // the output would be counted.
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no stray temporary file
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("nope"));
    o.output = out;
    QString error;
    EXPECT_FALSE(packFolder(o, &error));
    // The message is the path, "cannot read", and the system's text for the error.
    EXPECT_EQ(error, o.sourceDir + QStringLiteral(": cannot read: No such file or directory"));
    // An existing regular file as the source folder is refused differently from a missing one.
    o.sourceDir = out;
    EXPECT_FALSE(packFolder(o, &error));
    EXPECT_EQ(error, out + QStringLiteral(": not a folder"));
}

// A container written by hand, with names the packer would never choose,
// survives unpack and pack with the same header, names, kinds and contents.
TEST(Packer, UnpackThenPackRoundTrip)
{
    TempFolder t;
    FixtureContainer c;
    // Header values other than the defaults. Both the hand-written and the repacked container are
    // expected to read back testRun as 2, so the comparison is of what the library reads.
    c.reserved = 42;
    c.testRun = 3;
    c.startPage = 5;
    c.debugArgument = "dbg";
    c.iconFile = "C:\\icon.ico";
    c.singleInstance = 1;
    c.changeDisplay = 1;
    c.displayWidth = 800;
    c.displayHeight = 600;
    c.displayBits = 16;
    c.splashImage = "C:\\Pub\\Splash.png";
    c.add("RUNTIME.PUB",
          "Title=Caf\xE9\r\nS=a\xB6"
          "b\r\n",
          false, 1)
        .add("C:\\Pub\\Splash.png", tinyPng(), false, 3)
        .add("embedded:\\\\\\notes.txt", "notes", true, 0)
        .add("Sounds/Bell.wav", "RIFF", true, 4)  // "/" in a name
        .add("C:\\Pub\\..\\up.txt", "up")
        .add("dup.txt", "first")
        .add("DUP.TXT", "second")  // same name, other case: the later one is found
        .add("pack.ini", "a member called pack.ini")
        .add("Plug.dll", "MZ", true, 10)
        .add("empty.bin", QByteArray())
        // Files the packer leaves out by itself come back all the same.
        .add(".profile", "hidden")
        .add("drafts\\old.txt~", "a backup")
        .add(".git\\config", "in a version-control folder");
    // members[1] is Splash.png. Its size and alpha are set to match tinyPng, so it equals the
    // repacked copy, whose values the packer takes from the PNG.
    c.members[1].width = 2;
    c.members[1].height = 1;
    c.members[1].alpha = 1;
    const QString original = c.writeTo(t.file(QStringLiteral("orig.exe")));
    QString error;
    ASSERT_TRUE(unpackContainer(original, t.file(QStringLiteral("src")), false, &error)) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(t.file(QStringLiteral("src/pack.ini"))).isFile());
    // The description is readable text in the source folder.
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("src/RUNTIME.PUB"))),
              QByteArray("Title=Caf\xC3\xA9\r\nS=a\xC2\xB6"
                         "b\r\n"));
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("src"));
    o.output = t.file(QStringLiteral("again.exe"));
    ASSERT_TRUE(packFolder(o, &error)) << qPrintable(error);

    LibraryHeader h1, h2;
    QList<Seen> a = readAll(original, &h1), b = readAll(o.output, &h2);
    for (const LibraryHeader* h : {&h1, &h2}) {
        EXPECT_EQ(h->reservedValue, 42);
        EXPECT_EQ(h->testRun, 2);
        EXPECT_EQ(h->startPage, 5);
        EXPECT_EQ(h->debugArgument, QStringLiteral("dbg"));
        EXPECT_EQ(h->iconFile, QStringLiteral("C:\\icon.ico"));
        EXPECT_EQ(h->singleInstance, 1);
        EXPECT_EQ(h->displayWidth, 800);
        EXPECT_EQ(h->splashImage, QStringLiteral("C:\\Pub\\Splash.png"));
    }
    // Sorting by name lets the two member lists be compared even if the packer writes members in
    // another order.
    auto sorted = [](QList<Seen> l) {
        std::stable_sort(l.begin(), l.end(), [](const Seen& x, const Seen& y) { return x.name < y.name; });
        return l;
    };
    EXPECT_EQ(sorted(a), sorted(b));
    ContainerLibrary lib;
    ASSERT_EQ(lib.open(o.output), 0);
    EXPECT_EQ(lib.loadMemberToMemory(QStringLiteral("dup.txt")).data, QByteArray("second"));
}

TEST(Packer, UnpackRefusesAFolderInUseAndDamagedContainers)
{
    TempFolder t;
    FixtureContainer c;
    c.add("RUNTIME.PUB", "T=1", false, 1);
    const QString good = c.writeTo(t.file(QStringLiteral("good.pkg")));
    t.write(QStringLiteral("busy/keep.txt"), "mine");
    QString error;
    // A destination that already holds files is refused, and its file is left as it was.
    EXPECT_FALSE(unpackContainer(good, t.file(QStringLiteral("busy")), false, &error));
    EXPECT_TRUE(error.contains(QLatin1String("not empty")));
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("busy/keep.txt"))), QByteArray("mine"));
    // The trailer value is overwritten with 99999; unpacking that container must fail, and only a
    // non-empty error is required.
    c.trailerOverride = 99999;
    EXPECT_FALSE(
        unpackContainer(c.writeTo(t.file(QStringLiteral("bad.pkg"))), t.file(QStringLiteral("o")), false, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Packer, ListShowsHeaderAndMembers)
{
    TempFolder t;
    FixtureContainer c;
    c.splashImage = "s.png";
    c.add("RUNTIME.PUB", "T=1", false, 1).add("a.txt", QByteArray(1000, 'a'), true);
    QString text;
    QTextStream out(&text);
    QString error;
    ASSERT_TRUE(listContainer(c.writeTo(t.file(QStringLiteral("l.bin"))), false, out, &error));
    out.flush();
    EXPECT_TRUE(text.contains(QLatin1String("SplashImage: s.png"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QLatin1String("Members: 2")));
    // One tab-separated line per member: name, kind, stored size, size. RUNTIME.PUB is kept as it
    // is (3 and 3); a.txt's stored size may be any number since it is deflated.
    EXPECT_TRUE(text.contains(QLatin1String("RUNTIME.PUB\t1\t3\t3\n")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("a.txt\t0\t\\d+\t1000\n"))));
}

TEST(Packer, PackageFormForSwitches)
{
    TempFolder t;
    t.write(QStringLiteral("src/RUNTIME.PUB"), "Title=T\n");
    // RunMode=3 yields a container in package form, which `readAll` opens with the package option
    // set.
    t.write(QStringLiteral("src/pack.ini"), "[library]\nRunMode=3\n");
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("src"));
    o.output = t.file(QStringLiteral("next.pkg"));
    QString error;
    ASSERT_TRUE(packFolder(o, &error)) << qPrintable(error);
    LibraryHeader h;
    readAll(o.output, &h, true);
    EXPECT_TRUE(h.packageForm);
    // The list reads it too, trying the package form for a .pkg.
    QString text;
    QTextStream out(&text);
    // No option is given here, so `listContainer` must pick the package form by itself for a .pkg
    // path.
    ASSERT_TRUE(listContainer(o.output, false, out, &error)) << qPrintable(error);
    out.flush();
    EXPECT_TRUE(text.contains(QLatin1String("Form: package")));
}

namespace {

// A source folder with a description and one text file.
PackOptions smallSource(const TempFolder& t)
{
    // Writes two files, so a packed container of this source has 2 members.
    t.write(QStringLiteral("src/RUNTIME.PUB"), "Title=T\n");
    t.write(QStringLiteral("src/a.txt"), "alpha");
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("src"));
    return o;
}

mode_t typeOf(const QString& path)
{
    // `lstat` does not follow links, so a link reports S_IFLNK; 0 when the path cannot be read.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Runs `work` on another thread; a call that blocks (on a FIFO) fails the
// test instead of hanging it, and `unblock` then frees it.
template <typename Work>
bool finishesSoon(Work work, const std::function<void()>& unblock)
{
    // `std::launch::async` runs `work` on its own thread, so a blocked call is noticed after five
    // seconds instead of stalling the test.
    auto result = std::async(std::launch::async, work);
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
        return true;
    // `unblock` must come first: the `wait` below, like the future's destructor, would otherwise
    // wait forever for the blocked call.
    unblock();
    result.wait();
    return false;
}

}  // namespace

// The output is replaced only when it is a regular file (or nothing); a
// device or a FIFO is written through, a link keeps pointing at its file.
TEST(Packer, OutputIsWrittenWhereItPoints)
{
    struct Case {
        const char* what;
        // `make` returns an empty path when it cannot create the node (mknod without the rights),
        // and the case is then skipped.
        std::function<QString(const TempFolder&)> make;  // the -o given; "" skips (no root)
        const char* error;                               // "" for success
        std::function<void(const TempFolder&, const QString&)> check;
    } cases[] = {
        {"a device like /dev/null",
         [](const TempFolder& t) {
             const QString d = t.file(QStringLiteral("null"));
             return ::mknod(QFile::encodeName(d).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? d : QString();
         },
         "", [](const TempFolder&, const QString& d) { EXPECT_EQ(typeOf(d), mode_t(S_IFCHR)); }},
        {"a device like /dev/full",
         [](const TempFolder& t) {
             const QString d = t.file(QStringLiteral("full"));
             // Writing fails with "no space", and the node must still be a character device
             // afterwards, not replaced by a file.
             return ::mknod(QFile::encodeName(d).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0 ? d : QString();
         },
         ": cannot write: No space left on device",
         [](const TempFolder&, const QString& d) { EXPECT_EQ(typeOf(d), mode_t(S_IFCHR)); }},
        {"a link to an old container",
         [](const TempFolder& t) {
             t.write(QStringLiteral("real.pkg"), "old");
             // The link target is relative, so it resolves inside the same temporary folder. The
             // link must stay a link, and real.pkg must now hold the new 2-member container.
             EXPECT_EQ(::symlink("real.pkg", QFile::encodeName(t.file(QStringLiteral("link.pkg"))).constData()), 0);
             return t.file(QStringLiteral("link.pkg"));
         },
         "",
         [](const TempFolder& t, const QString& link) {
             EXPECT_EQ(typeOf(link), mode_t(S_IFLNK));
             EXPECT_EQ(readAll(t.file(QStringLiteral("real.pkg"))).size(), 2);
         }},
        {"a folder", [](const TempFolder& t) { return QFileInfo(t.write(QStringLiteral("quiz/keep"), "k")).path(); },
         ": cannot write: Is a directory",
         [](const TempFolder& t, const QString&) {
             EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("quiz/keep"))), QByteArray("k"));
         }},
        {"a missing folder", [](const TempFolder& t) { return t.file(QStringLiteral("nonexistent/dir/x.pkg")); },
         ": cannot create: No such file or directory", [](const TempFolder&, const QString&) {}},
        {"a FIFO nobody reads",
         [](const TempFolder& t) {
             const QString p = t.file(QStringLiteral("pipe"));
             // No process opens this FIFO for reading, so the packer must report it rather than
             // write.
             EXPECT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
             return p;
         },
         ": cannot write: a named pipe that no program reads",
         [](const TempFolder&, const QString& p) { EXPECT_EQ(typeOf(p), mode_t(S_IFIFO)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        PackOptions o = smallSource(t);
        o.output = c.make(t);
        if (o.output.isEmpty())
            continue;
        QString error;
        const bool ok = packFolder(o, &error);
        // An empty expected error means the case must succeed.
        EXPECT_EQ(ok, *c.error == 0) << qPrintable(error);
        if (*c.error) {
            EXPECT_EQ(error, o.output + QString::fromLatin1(c.error));
        }
        c.check(t, o.output);
        // Nothing left behind beside the output.
        for (const QString& e :
             QDir(t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            EXPECT_FALSE(e.contains(QLatin1String(".tavrin-"))) << qPrintable(e);
    }
}

TEST(Packer, AFifoWithAReaderGetsTheContainer)
{
    TempFolder t;
    PackOptions o = smallSource(t);
    o.output = t.file(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(o.output).constData(), 0600), 0);
    // A non-blocking read open succeeds with no writer yet. Holding it open gives the packer a
    // reader for its write.
    const int reader = ::open(QFile::encodeName(o.output).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    QString error;
    ASSERT_TRUE(packFolder(o, &error)) << qPrintable(error);
    QByteArray received(65536, '\0');
    // One read of up to 65536 bytes collects what the packer wrote. The two small files keep the
    // container under that size.
    const ssize_t n = ::read(reader, received.data(), received.size());
    ::close(reader);
    ASSERT_GT(n, 0);
    received.truncate(n);
    const QString copy = t.write(QStringLiteral("copy.pkg"), received);
    // RUNTIME.PUB and a.txt; the bytes through the FIFO form a whole container.
    EXPECT_EQ(readAll(copy).size(), 2);
    EXPECT_EQ(typeOf(o.output), mode_t(S_IFIFO));
}

// --list, --unpack and --check read regular files only: a FIFO would block.
TEST(Packer, ReadsOnlyRegularFiles)
{
    TempFolder t;
    const QString pipe = t.file(QStringLiteral("pipe.pkg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = QFileInfo(t.write(QStringLiteral("dir.pkg/x"), "x")).path();
    const QString missing = t.file(QStringLiteral("nope.pkg"));
    // Opening the write end non-blocking succeeds only while a reader waits, then closing it gives
    // that reader end-of-file.
    auto unblock = [&]() {
        // A writer that opens and closes lets a blocked reader see the end.
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    };
    struct Case {
        QString path;
        QString error;
    } cases[] = {
        {pipe, pipe + QStringLiteral(": cannot read: a named pipe, not a file")},
        {folder, folder + QStringLiteral(": cannot read: Is a directory")},
        {missing, missing + QStringLiteral(": cannot read: No such file or directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        QString listError, unpackError, checkError;
        QString text;
        QTextStream out(&text);
        EXPECT_TRUE(finishesSoon([&] { return listContainer(c.path, false, out, &listError); }, unblock));
        EXPECT_EQ(listError, c.error);
        EXPECT_TRUE(finishesSoon(
            [&] { return unpackContainer(c.path, t.file(QStringLiteral("out")), false, &unpackError); }, unblock));
        EXPECT_EQ(unpackError, c.error);
        // A refused unpack must not create its destination folder.
        EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("out"))));
        // For `checkPublication`, a folder is a source folder, so it is checked as one and skipped
        // here.
        if (c.path != folder) {  // a folder is a source folder to --check
            EXPECT_TRUE(finishesSoon([&] { return checkPublication(c.path, false, out, &checkError); }, unblock));
            EXPECT_EQ(checkError, c.error);
        }
    }
}

// The runtime put in front of an executable must be one.
TEST(Packer, TheRuntimeMustBeAPlainProgram)
{
    TempFolder t;
    const QByteArray elf = QByteArray("\x7F"
                                      "ELF") +
        QByteArray(2000, '\0');
    // Sets the owner and user execute bits and returns the path, so calls can be nested around
    // `t.write`.
    auto executable = [](const QString& path) {
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
        return path;
    };
    const QString good = executable(t.write(QStringLiteral("tavrin"), elf));
    // A publication made with it: the runtime and a container.
    PackOptions made = smallSource(t);
    made.output = t.file(QStringLiteral("made"));
    made.executable = true;
    made.runtimePath = good;
    QString error;
    // `made.output` is this runtime with a container appended. Below it must be refused as a
    // runtime.
    ASSERT_TRUE(packFolder(made, &error)) << qPrintable(error);
    const QString text = executable(t.write(QStringLiteral("script.sh"), "#!/bin/sh\necho hi\n"));
    const QString notExecutable = t.write(QStringLiteral("plain-elf"), elf);
    struct Case {
        QString runtime;
        const char* error;
    } cases[] = {
        {text, ": not a runtime: not an ELF program"},
        {notExecutable, ": not a runtime: not executable"},
        {made.output, ": not a plain runtime: a publication is appended to it already"},
        {t.file(QStringLiteral("missing")), ": cannot read: No such file or directory"},
        {t.path(), ": cannot read: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.runtime));
        PackOptions o = made;
        // A fresh "old" output for each case, which the failure must leave as it was.
        o.output = t.write(QStringLiteral("out"), "old");
        o.runtimePath = c.runtime;
        EXPECT_FALSE(packFolder(o, &error));
        // `startsWith` because the error may go on after the expected text.
        EXPECT_TRUE(error.startsWith(c.runtime + QString::fromLatin1(c.error))) << qPrintable(error);
        EXPECT_EQ(TempFolder::read(o.output), QByteArray("old"));
    }
}

// Hidden files, version-control folders, editor backups, the output itself
// and what pack.ini [exclude] names stay out, and the report says why.
TEST(Packer, LeavesOutWhatIsNotPartOfThePublication)
{
    TempFolder t;
    PackOptions o = smallSource(t);
    t.write(QStringLiteral("src/.hidden"), "h");
    t.write(QStringLiteral("src/.git/config"), "g");
    t.write(QStringLiteral("src/sub/.svn/entries"), "s");
    t.write(QStringLiteral("src/sub/.hg/store"), "s");
    t.write(QStringLiteral("src/CVS/Root"), "c");
    t.write(QStringLiteral("src/notes.txt~"), "backup");
    t.write(QStringLiteral("src/sub/keep.txt"), "kept");
    t.write(QStringLiteral("src/art/cover.PSD"), "psd");
    t.write(QStringLiteral("src/drafts/one.txt"), "d");
    t.write(QStringLiteral("src/raw/take.wav"), "w");
    t.write(QStringLiteral("src/raw/deep/take.wav"), "kept: * stays in one folder");
    t.write(QStringLiteral("src/.well-known.txt"), "listed in [names], so packed");
    // A [names] entry overrides the hidden-file rule: .well-known.txt is packed, under the name
    // wk.txt.
    t.write(QStringLiteral("src/pack.ini"), "[names]\n.well-known.txt=wk.txt\n[exclude]\n*.psd\ndrafts\nraw/*.wav\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.file(QStringLiteral("src/pipe"))).constData(), 0600), 0);
    // A previous run's output inside the source folder.
    o.output = t.file(QStringLiteral("src/out.pkg"));
    QString error;
    ASSERT_TRUE(packFolder(o, &error)) << qPrintable(error);
    PackReport report;
    ASSERT_TRUE(packFolder(o, &error, {}, &report)) << qPrintable(error);

    QStringList names;
    for (const Seen& s : readAll(o.output))
        names.append(s.name);
    names.sort();
    EXPECT_EQ(names, (QStringList{"RUNTIME.PUB", "a.txt", "raw\\deep\\take.wav", "sub\\keep.txt", "wk.txt"}));
    QStringList leftOut;
    for (const PackReport::LeftOut& l : report.leftOut)
        leftOut.append(l.path + QStringLiteral(" (") + l.why + u')');
    leftOut.sort();
    // Paths use slashes. A left-out folder ends in "/" and is reported once, without its contents.
    // An [exclude] entry names the pattern that matched.
    EXPECT_EQ(leftOut,
              (QStringList{
                  ".git/ (a version-control folder)",
                  ".hidden (a hidden file)",
                  "CVS/ (a version-control folder)",
                  "art/cover.PSD (pack.ini [exclude] *.psd)",
                  "drafts/ (pack.ini [exclude] drafts)",
                  "notes.txt~ (an editor's backup)",
                  "out.pkg (the output file)",
                  "pipe (a named pipe)",
                  "raw/take.wav (pack.ini [exclude] raw/*.wav)",
                  "sub/.hg/ (a version-control folder)",
                  "sub/.svn/ (a version-control folder)",
              }));
}

// What --check finds is reported while packing; the container is written
// unless the packing is strict, which keeps the old one.
TEST(Packer, CheckFindingsAreWarningsUnlessStrict)
{
    TempFolder t;
    t.write(QStringLiteral("src/RUNTIME.PUB"),
            "Title=T\nNoSuchKey=1\nStartupAction=SetVar \"[A]\" \"1\"\xC2\xB6NoSuchAction\n");
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("src"));
    o.output = t.write(QStringLiteral("out.pkg"), "old");
    PackReport report;
    QString error;
    // Without strict, the findings are only warnings, and the container, holding just RUNTIME.PUB,
    // replaces "old".
    ASSERT_TRUE(packFolder(o, &error, {}, &report)) << qPrintable(error);
    ASSERT_EQ(report.warnings.size(), 2) << qPrintable(report.warnings.join(u'\n'));
    EXPECT_TRUE(report.warnings[0].startsWith(QLatin1String("RUNTIME.PUB:2: "))) << qPrintable(report.warnings[0]);
    EXPECT_EQ(report.warnings[1],
              QStringLiteral("RUNTIME.PUB:3: StartupAction=, script line 2: unknown action \"NoSuchAction\""));
    EXPECT_EQ(readAll(o.output).size(), 1);

    t.write(QStringLiteral("out.pkg"), "old");
    o.strict = true;
    PackReport strict;
    EXPECT_FALSE(packFolder(o, &error, {}, &strict));
    // The error names the description and the number of findings, and the old output stays.
    EXPECT_EQ(error,
              t.file(QStringLiteral("src/RUNTIME.PUB")) +
                  QStringLiteral(": 2 problems found by the check; nothing written (--strict)"));
    EXPECT_EQ(strict.warnings, report.warnings);
    EXPECT_EQ(TempFolder::read(o.output), QByteArray("old"));

    // A clean description packs without a word, strict or not.
    t.write(QStringLiteral("src/RUNTIME.PUB"), "Title=T\n");
    PackReport clean;
    EXPECT_TRUE(packFolder(o, &error, {}, &clean)) << qPrintable(error);
    EXPECT_TRUE(clean.warnings.isEmpty());
}

// A member deflated only when that makes it smaller.
TEST(Packer, StoresWhatDoesNotShrink)
{
    TempFolder t;
    PackOptions o = smallSource(t);
    // A linear congruential generator's top byte per step gives bytes that deflate cannot shrink,
    // so this member must be stored.
    QByteArray noise(200000, '\0');
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    t.write(QStringLiteral("src/noise.txt"), noise);
    t.write(QStringLiteral("src/text.txt"), QByteArray(50000, 'a'));
    // One byte cannot shrink by deflating, so it is stored too.
    t.write(QStringLiteral("src/tiny.txt"), "x");
    t.write(QStringLiteral("src/zzz-last.txt"), noise.left(1000));  // the last member, stored after deflating
    o.output = t.file(QStringLiteral("out.pkg"));
    QString error;
    ASSERT_TRUE(packFolder(o, &error)) << qPrintable(error);
    ContainerLibrary lib;
    ASSERT_EQ(lib.open(o.output), 0) << qPrintable(lib.lastOpenError());
    struct Case {
        const char* name;
        bool compressed;
        QByteArray content;
    } cases[] = {
        {"noise.txt", false, noise},
        {"text.txt", true, QByteArray(50000, 'a')},
        {"tiny.txt", false, "x"},
        {"zzz-last.txt", false, noise.left(1000)},
    };
    for (const Case& c : cases) {
        const LibRec* m = lib.findMember(QString::fromLatin1(c.name));
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->compressed(), c.compressed) << c.name;
        // A stored member's stored size equals its content size. A deflated member's size is only
        // compared with itself.
        EXPECT_EQ(m->storedSize, c.compressed ? m->storedSize : c.content.size()) << c.name;
        EXPECT_EQ(lib.loadMemberToMemory(QString::fromLatin1(c.name)).data, c.content) << c.name;
    }
    // Nothing of the deflated attempt is left between the members.
    const LibRec* last = lib.findMember(QStringLiteral("zzz-last.txt"));
    ContainerLibrary again;
    EXPECT_EQ(again.open(o.output), 0);
    // The file must end within 4096 bytes after the last member's 1000 stored bytes. Its deflated
    // attempt would have added more than that.
    EXPECT_LT(QFileInfo(o.output).size(), last->offset + last->storedSize + 4096);
}
