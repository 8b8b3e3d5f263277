#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "startup/container_library.h"
#include "startup/zlib_stream.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"

using namespace tavrin;
using tavrin::test::FixtureContainer;
using tavrin::test::TempFolder;

namespace {

class MemberRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixtureContainer c;
        c.add("RUNTIME.PUB", "[Header]\r\n", true, 1)
            .add("C:\\Pub\\Images\\Photo.png", "first-photo")
            .add("embedded:\\\\\\Data.txt", "line1\r\nline2\r\n", true)
            .add("C:\\Pub\\Images\\Photo.png", "second-photo")  // later in the directory: found first
            .add("Empty.bin", QByteArray())
            .add("Big.txt", QByteArray(1 << 20, 'x'), true);
        // Data that does not inflate to what the entry says.
        test::FixtureMember wrong;
        wrong.name = "Wrong.txt";
        wrong.data = "abcdef";
        wrong.compress = true;
        wrong.unpackedSize = 3;
        c.members.append(wrong);
        test::FixtureMember garbage;
        garbage.name = "Garbage.txt";
        garbage.data = "not a zlib stream at all";
        garbage.unpackedSize = 10;
        c.members.append(garbage);
        ASSERT_EQ(lib.open(c.writeTo(t.file(QStringLiteral("pub.exe")))), 0);
    }
    TempFolder t;
    ContainerLibrary lib;
};

}  // namespace

TEST_F(MemberRead, FindMember)
{
    struct Case {
        const char* name;
        bool found;
    } cases[] = {
        {"C:\\Pub\\Images\\Photo.png", true},
        {"c:\\pub\\images\\photo.PNG", true},
        {"C:/Pub/Images/Photo.png", true},  // "/" retried as "\"
        {"C:/Pub\\Images/photo.png", true},
        {"Photo.png", false},
        {"EMBEDDED:\\\\\\data.TXT", true},
        {"runtime.pub", true},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lib.findMember(QString::fromLatin1(c.name)) != nullptr, c.found) << c.name;
}

TEST_F(MemberRead, LaterDuplicateWins)
{
    MemoryResult r = lib.loadMemberToMemory(QStringLiteral("C:\\PUB\\images\\photo.png"));
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.data, QByteArray("second-photo"));
}

TEST_F(MemberRead, HiddenDescription)
{
    lib.setDescriptionHidden(true);
    EXPECT_EQ(lib.findMember(QStringLiteral("RUNTIME.PUB")), nullptr);
    EXPECT_EQ(lib.findMember(QStringLiteral("Runtime.Pub")), nullptr);
    EXPECT_EQ(lib.loadMemberToMemory(QStringLiteral("runtime.pub")).code, 1);
    EXPECT_NE(lib.findMember(QStringLiteral("Big.txt")), nullptr);
    lib.setDescriptionHidden(false);
    EXPECT_EQ(lib.loadMemberToMemory(QStringLiteral("runtime.pub")).data, QByteArray("[Header]\r\n"));
}

TEST_F(MemberRead, ResolveMemberName)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"photo.png", "C:\\Pub\\Images\\Photo.png"},
        {"DATA.TXT", "embedded:\\\\\\Data.txt"},
        {"unknown.txt", "unknown.txt"},
        {"Images\\Photo.png", "Images\\Photo.png"},  // only the file-name part is compared
    };
    for (const Case& c : cases)
        EXPECT_EQ(lib.resolveMemberName(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(MemberRead, LoadMemberToMemory)
{
    struct Case {
        const char* name;
        int code;
        qsizetype size;
    } cases[] = {
        {"embedded:\\\\\\Data.txt", 0, 14},
        {"Empty.bin", 0, 0},
        {"Big.txt", 0, 1 << 20},
        {"Wrong.txt", 2, 0},
        {"Garbage.txt", 2, 0},
        {"missing", 1, 0},
    };
    for (const Case& c : cases) {
        MemoryResult r = lib.loadMemberToMemory(QString::fromLatin1(c.name));
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_EQ(r.data.size(), c.size) << c.name;
    }
}

TEST_F(MemberRead, ReadMemberBytes)
{
    char buf[64];
    EXPECT_EQ(lib.readMemberBytes(QStringLiteral("nope"), 0, buf, 4), -2);
    EXPECT_EQ(lib.readMemberBytes(QStringLiteral("C:\\Pub\\Images\\Photo.png"), 0, buf, 6), 6);
    EXPECT_EQ(QByteArray(buf, 6), QByteArray("second"));
    EXPECT_EQ(lib.readMemberBytes(QStringLiteral("C:\\Pub\\Images\\Photo.png"), 7, buf, 64), 5);  // clipped
    EXPECT_EQ(QByteArray(buf, 5), QByteArray("photo"));
    EXPECT_EQ(lib.readMemberBytes(QStringLiteral("C:\\Pub\\Images\\Photo.png"), 12, buf, 4), 0);
    EXPECT_EQ(lib.readMemberBytes(QStringLiteral("C:\\Pub\\Images\\Photo.png"), 500, buf, 4), 0);
    // Raw bytes of a compressed member: the zlib header, not the text.
    ASSERT_EQ(lib.readMemberBytes(QStringLiteral("Big.txt"), 0, buf, 1), 1);
    EXPECT_EQ(static_cast<unsigned char>(buf[0]), 0x78);
}

TEST_F(MemberRead, CopyMemberIntoAStream)
{
    QByteArray target;
    QBuffer b(&target);
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(lib.copyMember(*lib.findMember(QStringLiteral("embedded:\\\\\\Data.txt")), b));
    EXPECT_EQ(target, QByteArray("line1\r\nline2\r\n"));
    QByteArray t2;
    QBuffer b2(&t2);
    b2.open(QIODevice::WriteOnly);
    EXPECT_FALSE(lib.copyMember(*lib.findMember(QStringLiteral("Wrong.txt")), b2));
}

// Another program truncates the container while it is open (and mapped):
// members whose pages are gone fail to read, stored or compressed, instead
// of the mapped read killing the runtime; what is left still reads.
TEST(MemberReadTruncated, FileTruncatedWhileOpen)
{
    // Bytes that do not compress, so the packed member stays large too.
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    TempFolder t;
    FixtureContainer c;
    c.add("RUNTIME.PUB", "[Header]\r\n", true, 1)
        .add("First.txt", "first member")
        .add("Stored.bin", noise)
        .add("Packed.bin", noise, true);
    const QString path = c.writeTo(t.file(QStringLiteral("pub.exe")));
    ContainerLibrary lib;
    ASSERT_EQ(lib.open(path), 0);
    const LibRec* first = lib.findMember(QStringLiteral("First.txt"));
    const LibRec* stored = lib.findMember(QStringLiteral("Stored.bin"));
    ASSERT_TRUE(first && stored);
    ASSERT_LT(first->offset + first->storedSize, 8192);
    ASSERT_TRUE(QFile::resize(path, 8192));  // whole pages of both large members are gone
    for (const char* name : {"Stored.bin", "Packed.bin"}) {
        MemoryResult r = lib.loadMemberToMemory(QString::fromLatin1(name));
        EXPECT_EQ(r.code, 2) << name;
        EXPECT_TRUE(r.data.isEmpty()) << name;
    }
    MemoryResult kept = lib.loadMemberToMemory(QStringLiteral("first.txt"));
    EXPECT_EQ(kept.code, 0);
    EXPECT_EQ(kept.data, QByteArray("first member"));
    // Cut to nothing: every member fails, the first too; a second failure
    // of the same member behaves alike.
    ASSERT_TRUE(QFile::resize(path, 0));
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(lib.loadMemberToMemory(QStringLiteral("First.txt")).code, 2);
        EXPECT_EQ(lib.loadMemberToMemory(QStringLiteral("RUNTIME.PUB")).code, 2);
        EXPECT_EQ(lib.loadMemberToMemory(QStringLiteral("Packed.bin")).code, 2);
    }
}

// The mapped reads' SIGBUS guard beside other SIGBUS handlers (a
// sanitizer's, a crash reporter's): a fault outside a guarded read, or a
// SIGBUS sent by another program, reaches the handler that was there before
// or ends the program; it is never swallowed. Each case runs in a fresh
// process (the guard's handler is installed once per process, at the first
// mapping), which cleans its files up before it faults.
namespace {

void exitSeven(int, siginfo_t*, void*)
{
    _exit(7);
}

// Opens a container (installing the guard) and reads a member of it through
// the guard after the file was cut; exits with 3 or 4 when that goes wrong.
void openContainerAndCutIt()
{
    TempFolder t;
    FixtureContainer c;
    c.add("RUNTIME.PUB", "[Header]\r\n", true, 1).add("Stored.bin", QByteArray(64 * 1024, 's'));
    const QString path = c.writeTo(t.file(QStringLiteral("pub.exe")));
    static ContainerLibrary lib;  // kept open (and mapped) until the fault
    if (lib.open(path) != 0)
        _exit(3);
    if (!QFile::resize(path, 4096) || lib.loadMemberToMemory(QStringLiteral("Stored.bin")).code != 2)
        _exit(4);
}

// Reads a page of a file mapping of its own, outside any guarded read, after
// the file was cut under it: a real SIGBUS.
void faultOutsideTheGuard()
{
    TempFolder t;
    const QString path = t.write(QStringLiteral("other.bin"), QByteArray(64 * 1024, 'o'));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    void* p = fd >= 0 ? ::mmap(nullptr, 64 * 1024, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (p == MAP_FAILED || !QFile::resize(path, 0))
        _exit(5);
    ::close(fd);
    QDir(t.path()).removeRecursively();
    const volatile char* bytes = static_cast<const char*>(p);
    (void)bytes[32 * 1024];
}

}  // namespace

TEST(MappedReadGuardDeathTest, FaultsOutsideTheGuardAreNotSwallowed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A handler installed before the guard's hears the fault.
    EXPECT_EXIT(
        {
            struct sigaction before {};
            before.sa_sigaction = exitSeven;
            before.sa_flags = SA_SIGINFO;
            sigemptyset(&before.sa_mask);
            sigaction(SIGBUS, &before, nullptr);
            openContainerAndCutIt();
            faultOutsideTheGuard();
            _exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    // Without one the program ends, whether the SIGBUS is a fault or sent.
    EXPECT_DEATH(
        {
            openContainerAndCutIt();
            faultOutsideTheGuard();
            _exit(0);
        },
        "");
    EXPECT_DEATH(
        {
            openContainerAndCutIt();
            raise(SIGBUS);
            _exit(0);
        },
        "");
}

// Inflating a whole member held in memory (the mapped file) into a buffer of
// its exact size.
TEST(InflateExactly, ExactSizeOnly)
{
    const QByteArray text = QByteArray("member data, member data, member data").repeated(20);
    const QByteArray stream = deflateBytes(text);
    const QByteArray noTrailer = stream.left(stream.size() - 4);  // the adler32 check cut off
    struct Case {
        const char* what;
        QByteArray input;
        qint64 expected;
        bool ok;
    } cases[] = {
        {"the size the directory gives", stream, text.size(), true},
        {"a stream longer than its entry", stream, text.size() - 1, false},
        {"a stream shorter than its entry", stream, text.size() + 1, false},
        {"the stream cut in the middle", stream.left(stream.size() / 2), text.size(), false},
        {"without its checksum trailer", noTrailer, text.size(), true},
        {"not a zlib stream", QByteArray("plain bytes, no stream here"), 10, false},
        {"no input for bytes expected", QByteArray(), 10, false},
        {"input for nothing expected", QByteArray(), 0, true},  // as the streamed reader: nothing promised
    };
    // The same answers from one stream kept for every case (and every case
    // twice, so each runs after a success and after a failure).
    InflateStream kept;
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) {
            const uchar* in = reinterpret_cast<const uchar*>(c.input.constData());
            QByteArray out(std::max<qint64>(c.expected, 1), Qt::Uninitialized);
            EXPECT_EQ(inflateExactly(in, c.input.size(), out.data(), c.expected), c.ok) << c.what;
            if (c.ok && c.expected > 0) {
                EXPECT_EQ(out.left(c.expected), text) << c.what;
            }
            QByteArray again(std::max<qint64>(c.expected, 1), Qt::Uninitialized);
            EXPECT_EQ(kept.inflateExactly(in, c.input.size(), again.data(), c.expected), c.ok) << c.what << ", kept";
            if (c.ok && c.expected > 0) {
                EXPECT_EQ(again.left(c.expected), text) << c.what << ", kept";
            }
        }
}
