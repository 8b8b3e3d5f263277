/*
 * Checks how ContainerLibrary opens container files built in the test by FixtureContainer. Header
 * fields must end up in LibraryHeader and in the LibraryHost callbacks that RecordingHost records,
 * and member records must keep their kind, image fields and stored form. Damaged or truncated
 * containers must be refused with code 100 and leave the library closed; randomly damaged ones
 * must never crash and, when they open, read back with correct sizes.
 */
#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>

#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"

using namespace tavrin;
using tavrin::test::FixtureContainer;
using tavrin::test::TempFolder;

namespace {

// Records each host callback so a test can see which header settings the library passed on while
// opening.
struct RecordingHost : LibraryHost {
    QString icon;
    int singleInstanceCalls = 0;
    QList<int> display;
    void loadApplicationIcon(const QString& f) override { icon = f; }
    // Only the number of calls is recorded; the header argument is ignored.
    void applySingleInstance(const LibraryHeader&) override { ++singleInstanceCalls; }
    // Stays empty unless a display change is requested, which the screen-saver case relies on.
    void changeDisplayMode(int w, int h, int b) override { display = {w, h, b}; }
};

}  // namespace

TEST(ContainerOpen, HeaderVariants)
{
    TempFolder t;
    struct Case {
        const char* what;
        FixtureContainer c;
        // Passed as the open options; it selects opening for a switch, which uses package-form
        // containers.
        bool forSwitch;
        const char* file;
    };
    FixtureContainer plain;
    plain.splashImage = "splash.png";
    FixtureContainer testRun3;
    testRun3.testRun = 3;
    testRun3.startPage = 7;
    testRun3.debugArgument = "dbg";
    testRun3.functionsFolder = "C:\\Funcs";
    testRun3.imageLibraryFolder = "C:\\Lib";
    testRun3.iconFile = "C:\\icon.ico";
    FixtureContainer display;
    display.changeDisplay = 1;
    display.displayWidth = 800;
    display.displayHeight = 600;
    display.displayBits = 16;
    FixtureContainer saver;
    saver.runMode = 1;
    saver.previewImage = "preview.bmp";
    saver.singleInstance = 1;
    FixtureContainer package;
    package.packageForm = true;
    Case cases[] = {
        {"plain", plain, false, "a.bin"},
        {"test run 3", testRun3, false, "b.bin"},
        {"display change", display, false, "c.bin"},
        {"screen saver", saver, false, "d.bin"},
        {"package for a switch", package, true, "e.PKG"},
    };
    for (Case& c : cases) {
        // Each case's copy gets the same two members: the third argument marks RUNTIME.PUB as
        // compressed, and the fourth sets the kinds 1 and 3 checked below. add returns the
        // container, so the calls chain.
        c.c.add("RUNTIME.PUB", "[Header]\r\n", true, 1).add("x.png", "png-bytes", false, 3);
        RecordingHost host;
        ContainerLibrary lib(&host);
        // open returns 0 on success; the braced argument sets the for-switch option.
        ASSERT_EQ(lib.open(c.c.writeTo(t.file(QString::fromLatin1(c.file))), {c.forSwitch}), 0) << c.what;
        const LibraryHeader& h = lib.header();
        EXPECT_EQ(lib.members().size(), 2) << c.what;
        // Single-instance handling reaches the host once per ordinary open and never when opening
        // for a switch.
        EXPECT_EQ(host.singleInstanceCalls, c.forSwitch ? 0 : 1) << c.what;
        if (QLatin1String(c.what) == QLatin1String("plain")) {
            EXPECT_EQ(h.splashImage, QStringLiteral("splash.png"));
            // The plain fixture leaves the start page and test run unset, and the header reads
            // them as 1 and 0.
            EXPECT_EQ(h.startPage, 1);
            EXPECT_EQ(h.testRun, 0);
        } else if (QLatin1String(c.what) == QLatin1String("test run 3")) {
            EXPECT_EQ(h.testRun, 2);  // 3 on disk is a test run 2 with a start page
            EXPECT_EQ(h.startPage, 7);
            EXPECT_EQ(h.debugArgument, QStringLiteral("dbg"));
            EXPECT_EQ(h.functionsFolder, QStringLiteral("C:\\Funcs"));
            EXPECT_EQ(h.imageLibraryFolder, QStringLiteral("C:\\Lib"));
            EXPECT_EQ(host.icon, QStringLiteral("C:\\icon.ico"));
        } else if (QLatin1String(c.what) == QLatin1String("display change")) {
            EXPECT_EQ(host.display, (QList<int>{800, 600, 16}));
        } else if (QLatin1String(c.what) == QLatin1String("screen saver")) {
            EXPECT_EQ(h.runMode, RunScreenSaver);
            EXPECT_EQ(h.previewImage, QStringLiteral("preview.bmp"));
            EXPECT_EQ(h.singleInstance, 1);
            // The screen-saver fixture asks for no display change, so the host is never told to
            // change the display mode.
            EXPECT_TRUE(host.display.isEmpty());
        } else {
            EXPECT_EQ(h.runMode, RunPackage);
            EXPECT_TRUE(h.packageForm);
        }
        // findMember returns null for an absent name, hence the ASSERT before dereferencing.
        const LibRec* img = lib.findMember(QStringLiteral("x.png"));
        ASSERT_NE(img, nullptr) << c.what;
        EXPECT_EQ(img->kind, 3);
    }
}

TEST(ContainerOpen, ImageFieldsAndStoredForms)
{
    TempFolder t;
    FixtureContainer c;
    test::FixtureMember img;
    // A full path is stored as the member name, and the lookup below uses a different case of it.
    img.name = "C:\\Pub\\Pic.png";
    img.kind = 3;
    img.data = "pixels";
    img.width = 640;
    img.height = 480;
    img.alpha = 1;
    c.members.append(img);
    c.add("sound.wav", QByteArray(5000, 'w'), true, 4);
    ContainerLibrary lib;
    ASSERT_EQ(lib.open(c.writeTo(t.file(QStringLiteral("c.exe")))), 0);
    // A different case of the stored name still finds the member, so names compare ignoring case.
    const LibRec* m = lib.findMember(QStringLiteral("c:\\pub\\PIC.PNG"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->imageWidth, 640);
    EXPECT_EQ(m->imageHeight, 480);
    EXPECT_TRUE(m->hasAlpha);
    // Added directly as a FixtureMember, the picture is stored uncompressed, unlike the sound
    // added with compression on.
    EXPECT_FALSE(m->compressed());
    const LibRec* s = lib.findMember(QStringLiteral("sound.wav"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->compressed());
    // A compressed member reports the size of its unpacked content, here the 5000 bytes written.
    EXPECT_EQ(s->unpackedSize, 5000);
}

TEST(ContainerOpen, HostileContainersGiveCode100)
{
    TempFolder t;
    // Returns a fresh valid container, so each case damages its own copy and exactly one thing
    // differs from a container that opens.
    auto valid = [] {
        FixtureContainer c;
        c.add("RUNTIME.PUB", "[Header]", false, 1).add("a.txt", "hello", true);
        return c;
    };
    struct Case {
        const char* what;
        FixtureContainer c;
    };
    QList<Case> cases;
    {
        auto c = valid();
        // The trailer is made to point far past the end of the file.
        c.trailerOverride = 0x7FFFFF00;
        cases.append({"trailer beyond the end", c});
    }
    {
        auto c = valid();
        c.trailerOverride = -500;
        cases.append({"trailer before the start", c});
    }
    {
        auto c = valid();
        // Directory lengths of 0, below 0, huge, smaller than the real directory (3) and larger
        // than it (4000) must all be refused.
        c.dirLengthOverride = 0;
        cases.append({"directory length 0", c});
    }
    {
        auto c = valid();
        c.dirLengthOverride = -4;
        cases.append({"negative directory length", c});
    }
    {
        auto c = valid();
        c.dirLengthOverride = 0x7FFFFFFF;
        cases.append({"huge directory length", c});
    }
    {
        auto c = valid();
        c.dirLengthOverride = 3;
        cases.append({"directory longer than said", c});
    }
    {
        auto c = valid();
        c.dirLengthOverride = 4000;
        cases.append({"directory shorter than said", c});
    }
    {
        auto c = valid();
        // The compressed directory's stream is cut short, so inflating it cannot finish.
        c.truncateCompressedDirectoryBy = 12;
        cases.append({"cut zlib stream", c});
    }
    {
        auto c = valid();
        // A directory of five zero bytes, too short to hold a whole header.
        c.rawDirectory = QByteArray("\0\0\0\0\0", 5);
        cases.append({"header cut short", c});
    }
    {
        auto c = valid();
        // Member offsets and sizes are damaged on the second member, a.txt: an offset far past the
        // file end, negative values, and an unpacked size no stored data can give.
        c.members[1].offset = 1 << 30;
        cases.append({"member beyond the end", c});
    }
    {
        auto c = valid();
        c.members[1].offset = -10;
        cases.append({"negative offset", c});
    }
    {
        auto c = valid();
        c.members[1].storedSize = -1;
        cases.append({"negative stored size", c});
    }
    {
        auto c = valid();
        c.members[1].unpackedSize = 0x7FFFFFFF;
        cases.append({"impossible unpacked size", c});
    }
    {
        auto c = valid();
        QByteArray dir = c.directoryBytes();
        dir.append("\xFF\x7F"
                   "abc",
                   5);  // a name of 32767 bytes in a 5-byte rest
        c.rawDirectory = dir;
        cases.append({"name longer than the directory", c});
    }
    // Each case is written to its own file; a refused open must leave the library closed with a
    // non-empty error message.
    for (int i = 0; i < cases.size(); ++i) {
        ContainerLibrary lib;
        const QString path = cases[i].c.writeTo(t.file(QStringLiteral("h%1.bin").arg(i)));
        EXPECT_EQ(lib.open(path), 100) << cases[i].what;
        EXPECT_FALSE(lib.isOpen()) << cases[i].what;
        EXPECT_FALSE(lib.lastOpenError().isEmpty()) << cases[i].what;
    }
    ContainerLibrary lib;
    // A missing file, an empty file and a six-byte file also give 100, not the "File not found!"
    // code 2.
    EXPECT_EQ(lib.open(t.file(QStringLiteral("missing.bin"))), 100);
    EXPECT_EQ(lib.open(t.write(QStringLiteral("empty.bin"), QByteArray())), 100);
    EXPECT_EQ(lib.open(t.write(QStringLiteral("short.bin"), "abcdef")), 100);
    EXPECT_EQ(libraryCodeText(100), QStringLiteral("Disk read error! File may be damaged."));
    EXPECT_EQ(libraryCodeText(2), QStringLiteral("File not found!"));
}

// Random damage to a valid container never crashes the reader; whatever
// opens can be read member by member.
TEST(ContainerOpen, RandomDamageNeverCrashes)
{
    TempFolder t;
    FixtureContainer c;
    c.add("RUNTIME.PUB", "[Header]\r\nX=1\r\n", true, 1).add("a.txt", QByteArray(300, 'a'), true).add("b.bin", "bbbb");
    const QByteArray good = c.build();
    // A fixed seed makes the same 400 damaged variants on every run, so a failure can be
    // reproduced.
    QRandomGenerator rng(12345);
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bad = good;
        // bounded(4) gives 0 to 3, so each round overwrites 1 to 4 bytes; a byte may get its own
        // value back, and the same byte may be hit twice.
        const int flips = 1 + int(rng.bounded(4));
        for (int i = 0; i < flips; ++i)
            bad[int(rng.bounded(bad.size()))] = char(rng.bounded(256));
        ContainerLibrary lib;
        // Only containers that open are read; any nonzero open code simply skips the round.
        if (lib.open(t.write(QStringLiteral("r.bin"), bad)) != 0)
            continue;
        ++opened;
        for (const LibRec& m : lib.members()) {
            MemoryResult r = lib.loadMemberToMemory(m.name);
            // A member may still fail to load; only one that loads must give exactly its content
            // size.
            if (r.code == 0) {
                EXPECT_EQ(r.data.size(), m.contentSize());
            }
        }
    }
    // Damage that falls only on member data leaves the directory intact, so some rounds are
    // expected to open.
    EXPECT_GT(opened, 0);  // member-data damage still opens
}
