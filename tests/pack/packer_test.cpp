#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>

#include <zlib.h>

#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"
#include "tools/pack/packer.h"

using namespace tavrin;
using namespace tavrin::pack;
using tavrin::test::FixtureContainer;
using tavrin::test::TempFolder;

namespace {

// A member as the library reads it, for comparing containers.
struct Seen {
    QString name;
    int kind;
    QByteArray content;
    int width, height;
    bool alpha;
    bool operator==(const Seen&) const = default;
};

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
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(td.constData()), uInt(td.size())));
        c.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
        return c;
    };
    QByteArray ihdr("\0\0\0\2\0\0\0\1\x08\x06\0\0\0", 13);
    QByteArray raw("\0\xFF\0\0\xFF\0\0\xFF\x80", 9);
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", test::zlibCompress(raw)) +
        chunk("IEND", QByteArray());
}

}  // namespace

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
    int progressCalls = 0;
    ASSERT_TRUE(packFolder(o, &error, [&](int, int, const QString&) { ++progressCalls; })) << qPrintable(error);
    EXPECT_EQ(progressCalls, 5);
    LibraryHeader h;
    const QList<Seen> seen = readAll(o.output, &h);
    EXPECT_EQ(h.singleInstance, 1);
    EXPECT_EQ(h.splashImage, QStringLiteral("C:\\Pub\\pic.png"));
    ASSERT_EQ(seen.size(), 5);
    const Seen* pub = byName(seen, QStringLiteral("RUNTIME.PUB"));
    ASSERT_NE(pub, nullptr);
    EXPECT_EQ(pub->content,
              QByteArray("Title=T\r\nStartupAction=A\xB6"
                         "B\r\n"));
    EXPECT_EQ(pub->kind, 1);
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
    EXPECT_LT(lib.findMember(QStringLiteral("data\\big.txt"))->storedSize, 2000);
}

TEST(Packer, ExecutableOffsetsAreAbsolute)
{
    TempFolder t;
    t.write(QStringLiteral("src/RUNTIME.PUB"), "Title=T\n");
    t.write(QStringLiteral("src/a.txt"), "alpha");
    const QString runtime = t.write(QStringLiteral("runtime"), QByteArray(12345, 'R'));
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("src"));
    o.output = t.file(QStringLiteral("pub"));
    o.executable = true;
    o.runtimePath = runtime;
    QString error;
    ASSERT_TRUE(packFolder(o, &error)) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(o.output).isExecutable());
    EXPECT_TRUE(TempFolder::read(o.output).startsWith(QByteArray(12345, 'R')));
    ContainerLibrary lib;
    ASSERT_EQ(lib.open(o.output), 0);
    EXPECT_GE(lib.findMember(QStringLiteral("a.txt"))->offset, 12345);
    EXPECT_EQ(lib.loadMemberToMemory(QStringLiteral("a.txt")).data, QByteArray("alpha"));
}

TEST(Packer, FailuresLeaveNoOutputAndKeepAnOldOne)
{
    TempFolder t;
    const QString out = t.write(QStringLiteral("out.pkg"), "old container");
    struct Case {
        const char* what;
        const char* file;
        QByteArray data;
        const char* message;
    } cases[] = {
        {"no description", "x.txt", "x", "no RUNTIME.PUB"},
        {"bad pack.ini", "pack.ini", "[library]\nRunMode=x\n", "pack.ini line 2"},
        {"missing [names] file", "pack.ini", "[names]\nnot/there.png=A\n", "not in the folder"},
    };
    for (const Case& c : cases) {
        TempFolder src;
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
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no stray temporary file
    PackOptions o;
    o.sourceDir = t.file(QStringLiteral("nope"));
    o.output = out;
    QString error;
    EXPECT_FALSE(packFolder(o, &error));
    EXPECT_TRUE(error.contains(QLatin1String("not a folder")));
}

// A container written by hand, with names the packer would never choose,
// survives unpack and pack with the same header, names, kinds and contents.
TEST(Packer, UnpackThenPackRoundTrip)
{
    TempFolder t;
    FixtureContainer c;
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
        .add("empty.bin", QByteArray());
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
    EXPECT_FALSE(unpackContainer(good, t.file(QStringLiteral("busy")), false, &error));
    EXPECT_TRUE(error.contains(QLatin1String("not empty")));
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("busy/keep.txt"))), QByteArray("mine"));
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
    EXPECT_TRUE(text.contains(QLatin1String("RUNTIME.PUB\t1\t3\t3\n")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("a.txt\t0\t\\d+\t1000\n"))));
}

TEST(Packer, PackageFormForSwitches)
{
    TempFolder t;
    t.write(QStringLiteral("src/RUNTIME.PUB"), "Title=T\n");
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
    ASSERT_TRUE(listContainer(o.output, false, out, &error)) << qPrintable(error);
    out.flush();
    EXPECT_TRUE(text.contains(QLatin1String("Form: package")));
}
