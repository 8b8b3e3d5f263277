/*
 * Exercises writeFileAtomic, AtomicFile and removeStaleTemporaries against real file-system
 * entries made inside a fresh TempFolder for each test or case. The helpers in the anonymous
 * namespace inspect entries with lstat so links are seen as themselves, create links and device
 * nodes, drop effective ids, and list entries left in the folder. Each test builds a target,
 * writes through the atomic writer, then checks the returned errno, the type, content and mode of
 * the entry, and that no temporary file remains. Device cases need root and are skipped without
 * it, and Unprivileged must go out of scope before the test restores folder permissions.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "support/temp_folder.h"

using namespace tavrin;
using tavrin::test::TempFolder;

namespace {

// Uses Qt's local 8-bit file-name encoding, so the POSIX calls below receive the same bytes Qt
// itself uses for the path.
QByteArray bytes(const QString& path)
{
    return QFile::encodeName(path);
}

mode_t typeOf(const QString& path)
{
    struct stat st {};
    // lstat rather than stat, so a symbolic link reports S_IFLNK instead of its target's type; a
    // missing entry yields 0, which equals no S_IF* type.
    if (::lstat(bytes(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

mode_t permissionsOf(const QString& path)
{
    struct stat st {};
    ::lstat(bytes(path).constData(), &st);
    // Keeps the set-id and sticky bits as well as rwx, so a check against 0640 fails if any extra
    // bit is set.
    return st.st_mode & 07777;
}

void makeLink(const QString& to, const QString& link)
{
    // ASSERT in a void helper returns only from this helper; the calling test keeps running after
    // a failed symlink.
    ASSERT_EQ(::symlink(bytes(to).constData(), bytes(link).constData()), 0);
}

// A character device like /dev/null (1,3) or /dev/full (1,7), made in the
// test's own folder so the system's nodes are never at risk. Needs root.
bool makeDevice(const QString& path, unsigned minor)
{
    // Returns false when mknod is refused, and callers turn that into an empty path that skips the
    // case.
    return ::mknod(bytes(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// Runs as an unprivileged user for a while, so that folder permissions hold
// even when the tests run as root.
class Unprivileged {
public:
    Unprivileged()
    {
        // Only root switches; for any other user switched_ stays false and the destructor does
        // nothing. The group id is changed first, while the process still has root's rights to
        // change it.
        if (::geteuid() == 0)
            switched_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~Unprivileged()
    {
        // Reverse order: the user id must be 0 again before setegid(0) is allowed.
        if (switched_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }

private:
    bool switched_ = false;
};

// Every other entry in the folder than the ones named: a temporary file left
// behind shows up here.
QStringList strays(const TempFolder& t, const QStringList& expected)
{
    // Hidden and System are listed so dot-prefixed temporaries, pipes and device nodes all show up
    // as strays.
    QStringList left;
    for (const QString& e :
         QDir(t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!expected.contains(e))
            left.append(e);
    return left;
}

}  // namespace

TEST(AtomicFile, EachKindOfTarget)
{
    struct Case {
        const char* what;
        // Run inside the case's own TempFolder; it may create more entries than the returned
        // target.
        std::function<QString(const TempFolder&)> make;  // the target; "" skips the case
        AtomicLinks links;
        // Compared with writeFileAtomic's return value, which is an errno code.
        int expectedErrno;  // 0: the write succeeds
        // Gets the folder and the path make returned, after the write.
        std::function<void(const TempFolder&, const QString&)> check;
    };
    const QByteArray fresh = "new content";
    const Case cases[] = {
        {"regular file",
         [](const TempFolder& t) {
             const QString f = t.write(QStringLiteral("f.txt"), "old");
             ::chmod(bytes(f).constData(), 0640);
             return f;
         },
         AtomicLinks::Follow, 0,
         [&](const TempFolder&, const QString& f) {
             EXPECT_EQ(typeOf(f), S_IFREG);
             EXPECT_EQ(TempFolder::read(f), fresh);
             EXPECT_EQ(permissionsOf(f), 0640u);
         }},
        {"missing file", [](const TempFolder& t) { return t.file(QStringLiteral("new.txt")); }, AtomicLinks::Follow, 0,
         [&](const TempFolder&, const QString& f) {
             EXPECT_EQ(TempFolder::read(f), fresh);
             // A file that did not exist gets defaultNewFileMode rather than a mode copied from an
             // old file.
             EXPECT_EQ(permissionsOf(f), defaultNewFileMode());
         }},
        {"file in a missing folder", [](const TempFolder& t) { return t.file(QStringLiteral("no/such/f.txt")); },
         AtomicLinks::Follow, ENOENT,
         [](const TempFolder& t, const QString&) { EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("no")))); }},
        {"link to a file, followed",
         [](const TempFolder& t) {
             t.write(QStringLiteral("real.txt"), "old");
             makeLink(QStringLiteral("real.txt"), t.file(QStringLiteral("link.txt")));
             return t.file(QStringLiteral("link.txt"));
         },
         AtomicLinks::Follow, 0,
         [&](const TempFolder& t, const QString& link) {
             EXPECT_EQ(typeOf(link), S_IFLNK);
             EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("real.txt"))), fresh);
         }},
        {"link to a link to a file in another folder",
         [](const TempFolder& t) {
             t.write(QStringLiteral("sub/real.txt"), "old");
             makeLink(QStringLiteral("sub/real.txt"), t.file(QStringLiteral("one")));
             makeLink(t.file(QStringLiteral("one")), t.file(QStringLiteral("two")));
             return t.file(QStringLiteral("two"));
         },
         AtomicLinks::Follow, 0,
         [&](const TempFolder& t, const QString&) {
             EXPECT_EQ(typeOf(t.file(QStringLiteral("one"))), S_IFLNK);
             EXPECT_EQ(typeOf(t.file(QStringLiteral("two"))), S_IFLNK);
             EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("sub/real.txt"))), fresh);
             // Hidden is included so a temporary left next to the real file would make the count
             // exceed 1.
             EXPECT_TRUE(QDir(t.file(QStringLiteral("sub"))).entryList(QDir::Hidden | QDir::Files).size() == 1);
         }},
        {"link to a file, replaced",
         [](const TempFolder& t) {
             t.write(QStringLiteral("real.txt"), "precious");
             makeLink(QStringLiteral("real.txt"), t.file(QStringLiteral("link.txt")));
             return t.file(QStringLiteral("link.txt"));
         },
         AtomicLinks::Replace, 0,
         [&](const TempFolder& t, const QString& link) {
             EXPECT_EQ(typeOf(link), S_IFREG);
             EXPECT_EQ(TempFolder::read(link), fresh);
             EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("real.txt"))), QByteArray("precious"));
         }},
        {"dangling link, followed",
         [](const TempFolder& t) {
             makeLink(QStringLiteral("later.txt"), t.file(QStringLiteral("link.txt")));
             return t.file(QStringLiteral("link.txt"));
         },
         AtomicLinks::Follow, 0,
         [&](const TempFolder& t, const QString& link) {
             EXPECT_EQ(typeOf(link), S_IFLNK);
             // Following a dangling link creates the file it names; this is why the stray check
             // always allows later.txt.
             EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("later.txt"))), fresh);
         }},
        {"dangling link, replaced",
         [](const TempFolder& t) {
             makeLink(QStringLiteral("later.txt"), t.file(QStringLiteral("link.txt")));
             return t.file(QStringLiteral("link.txt"));
         },
         AtomicLinks::Replace, 0,
         [&](const TempFolder& t, const QString& link) {
             EXPECT_EQ(typeOf(link), S_IFREG);
             // Replace puts a regular file in place of the link itself, so the name it pointed to
             // is never created.
             EXPECT_FALSE(QFileInfo::exists(t.file(QStringLiteral("later.txt"))));
         }},
        {"link loop",
         [](const TempFolder& t) {
             makeLink(t.file(QStringLiteral("b")), t.file(QStringLiteral("a")));
             makeLink(t.file(QStringLiteral("a")), t.file(QStringLiteral("b")));
             return t.file(QStringLiteral("a"));
         },
         AtomicLinks::Follow, ELOOP, [](const TempFolder& t, const QString& a) { EXPECT_EQ(typeOf(a), S_IFLNK); }},
        {"device like /dev/null",
         [](const TempFolder& t) {
             const QString d = t.file(QStringLiteral("null"));
             // Writing to the device succeeds and the node stays a device, not a regular file put
             // in its place.
             return makeDevice(d, 3) ? d : QString();
         },
         AtomicLinks::Follow, 0, [](const TempFolder&, const QString& d) { EXPECT_EQ(typeOf(d), S_IFCHR); }},
        {"device like /dev/full",
         [](const TempFolder& t) {
             const QString d = t.file(QStringLiteral("full"));
             return makeDevice(d, 7) ? d : QString();
         },
         AtomicLinks::Follow, ENOSPC, [](const TempFolder&, const QString& d) { EXPECT_EQ(typeOf(d), S_IFCHR); }},
        {"link to a device",
         [](const TempFolder& t) {
             const QString d = t.file(QStringLiteral("null"));
             if (!makeDevice(d, 3))
                 return QString();
             makeLink(d, t.file(QStringLiteral("out")));
             return t.file(QStringLiteral("out"));
         },
         AtomicLinks::Follow, 0,
         [](const TempFolder& t, const QString& out) {
             EXPECT_EQ(typeOf(out), S_IFLNK);
             EXPECT_EQ(typeOf(t.file(QStringLiteral("null"))), S_IFCHR);
         }},
        {"device where links are replaced",
         [](const TempFolder& t) {
             const QString d = t.file(QStringLiteral("null"));
             return makeDevice(d, 3) ? d : QString();
         },
         AtomicLinks::Replace, EPERM, [](const TempFolder&, const QString& d) { EXPECT_EQ(typeOf(d), S_IFCHR); }},
        {"named pipe nothing reads",
         [](const TempFolder& t) {
             const QString p = t.file(QStringLiteral("pipe"));
             EXPECT_EQ(::mkfifo(bytes(p).constData(), 0600), 0);
             return p;
         },
         AtomicLinks::Follow, ENXIO, [](const TempFolder&, const QString& p) { EXPECT_EQ(typeOf(p), S_IFIFO); }},
        {"folder",
         [](const TempFolder& t) {
             t.write(QStringLiteral("dir/keep.txt"), "kept");
             return t.file(QStringLiteral("dir"));
         },
         AtomicLinks::Follow, EISDIR,
         [](const TempFolder& t, const QString& d) {
             EXPECT_EQ(typeOf(d), S_IFDIR);
             EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("dir/keep.txt"))), QByteArray("kept"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        const QString target = c.make(t);
        // An empty target means makeDevice was refused.
        if (target.isEmpty())
            continue;  // no device nodes without root
        // Taken after make, so entries the setup created are expected rather than stray.
        const QStringList before =
            QDir(t.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        AtomicFileOptions options;
        options.links = c.links;
        QString why;
        EXPECT_EQ(writeFileAtomic(target, fresh, options, &why), c.expectedErrno) << qPrintable(why);
        // why must be filled exactly when the write fails, and left empty on success.
        EXPECT_EQ(why.isEmpty(), c.expectedErrno == 0) << qPrintable(why);
        c.check(t, target);
        QStringList expected = before;
        // Covers targets that did not exist before the write, such as new.txt.
        expected.append(QFileInfo(target).fileName());
        expected.append(QStringLiteral("later.txt"));
        EXPECT_EQ(strays(t, expected), QStringList());
    }
}

TEST(AtomicFile, AFifoWithAReaderGetsTheContent)
{
    TempFolder t;
    const QString pipe = t.file(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(bytes(pipe).constData(), 0600), 0);
    // O_NONBLOCK lets the read end open without waiting for a writer; with a reader present the
    // writer's open succeeds, unlike the ENXIO case.
    const int reader = ::open(bytes(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(writeFileAtomic(pipe, "through the pipe"), 0);
    char buffer[64] = {};
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // read returns -1 when nothing is available; clamping to 0 keeps the QByteArray length valid.
    EXPECT_EQ(QByteArray(buffer, int(std::max<ssize_t>(n, 0))), QByteArray("through the pipe"));
    EXPECT_EQ(typeOf(pipe), S_IFIFO);
}

TEST(AtomicFile, AFailedWriteKeepsTheOldContent)
{
    TempFolder t;
    const QString file = t.write(QStringLiteral("f.txt"), "old");
    // Not committed: the old file stays and the temporary file goes.
    {
        AtomicFile f(file);
        ASSERT_TRUE(f.open());
        // f goes out of scope without commit, which must discard the temporary.
        ASSERT_TRUE(f.write("half"));
    }
    EXPECT_EQ(TempFolder::read(file), QByteArray("old"));
    EXPECT_EQ(strays(t, {QStringLiteral("f.txt")}), QStringList());

    // A file size limit makes the write itself fail (EFBIG).
    {
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // With SIGXFSZ ignored, going past the limit makes write fail with EFBIG instead of ending
        // the test process.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // 1024 bytes is below the 4096 written, so the write must hit the limit.
        small.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const int rc = writeFileAtomic(file, QByteArray(4096, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(rc, EFBIG);
    }
    EXPECT_EQ(TempFolder::read(file), QByteArray("old"));
    EXPECT_EQ(strays(t, {QStringLiteral("f.txt")}), QStringList());

    // A folder nobody may write into: refused, the file is not rewritten in
    // place (which would lose it on a failure half-way).
    ASSERT_EQ(::chmod(bytes(t.path()).constData(), 0755), 0);
    const QString locked = t.write(QStringLiteral("ro/f.txt"), "old");
    ::chmod(bytes(locked).constData(), 0666);
    ::chmod(bytes(t.file(QStringLiteral("ro"))).constData(), 0555);
    {
        Unprivileged user;
        AtomicFile f(locked);
        EXPECT_FALSE(f.open());
        EXPECT_EQ(f.error(), EACCES);
        // Temporary as the failed step shows the temporary file could not be created, and open did
        // not fall back to writing in place.
        EXPECT_EQ(f.failedStep(), AtomicFile::Step::Temporary);
        // commit after a failed open must report failure.
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(TempFolder::read(locked), QByteArray("old"));
    ::chmod(bytes(t.file(QStringLiteral("ro"))).constData(), 0755);
}

// The id of a process that has ended (and been reaped).
pid_t endedProcess()
{
    // The child uses _exit so it runs no atexit handlers and none of the test framework's
    // teardown.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Used by the tests below to make a pid whose temporaries count as abandoned.
    return child;
}

TEST(AtomicFile, TemporariesOfEndedWritersAreRemovedByTheNextWriter)
{
    TempFolder t;
    const QByteArray gone = QByteArray::number(endedProcess());
    const QByteArray self = QByteArray::number(::getpid());
    // Names shaped like ".<name>.tavrin-<pid>-<six characters>"; removed marks whether the sweep
    // should delete each one.
    struct Case {
        QByteArray name;
        bool removed;
    } cases[] = {
        {".f.txt.tavrin-" + gone + "-a1B2c3", true},
        {".odd.tavrin-name.txt.tavrin-" + gone + "-zzzzzz", true},  // the last mark counts
        {".f.txt.tavrin-" + self + "-a1B2c3", false},  // this process's own
        {".f.txt.tavrin-1-a1B2c3", false},              // a process that runs
        {".f.txt.tavrin-" + gone + "-a1B2c", false},   // not a temporary's name
        {".f.txt.tavrin-x" + gone + "-a1B2c3", false},
        {"f.txt.tavrin-" + gone + "-a1B2c3", false},
        {".f.txt.tavrin-XXXXXX", false},
        {".f.txt.tavrin--a1B2c3", false},
    };
    // Regular files, each with content "left".
    for (const Case& c : cases)
        t.write(QString::fromLatin1(c.name), "left");
    // Never a link or a folder, whatever its name.
    const QString link = t.file(QString::fromLatin1(".l.tavrin-" + gone + "-a1B2c3"));
    // The link's target exists, so the link is not dangling.
    ASSERT_EQ(::symlink("f.txt", bytes(link).constData()), 0);
    ASSERT_TRUE(QDir(t.path()).mkdir(QString::fromLatin1(".d.tavrin-" + gone + "-a1B2c3")));

    // The return value counts removed entries: only the two cases marked true.
    EXPECT_EQ(removeStaleTemporaries(t.path()), 2);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(t.file(QString::fromLatin1(c.name))), !c.removed) << c.name.constData();
    EXPECT_EQ(typeOf(link), mode_t(S_IFLNK));
    EXPECT_TRUE(QFileInfo(t.file(QString::fromLatin1(".d.tavrin-" + gone + "-a1B2c3"))).isDir());
    // A folder that does not exist yields 0 rather than an error.
    EXPECT_EQ(removeStaleTemporaries(t.file(QStringLiteral("missing"))), 0);

    // The first write into a folder sweeps it.
    const QString other = t.file(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    // A temporary left by an ended process in a folder not yet swept.
    const QString stale = t.write(QString::fromLatin1("other/.g.txt.tavrin-" + gone + "-q1w2e3"), "");
    // Writing a different file into other is enough to remove the stale temporary there.
    EXPECT_EQ(writeFileAtomic(t.file(QStringLiteral("other/h.txt")), "new"), 0);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("other/h.txt"))), QByteArray("new"));
}

TEST(AtomicFile, NoReplaceRefusesAnExistingEntry)
{
    TempFolder t;
    const QString file = t.write(QStringLiteral("f.txt"), "old");
    AtomicFileOptions options;
    options.noReplace = true;
    // noReplace turns an existing target into EEXIST and leaves its content untouched.
    EXPECT_EQ(writeFileAtomic(file, "new", options), EEXIST);
    EXPECT_EQ(TempFolder::read(file), QByteArray("old"));
    // A name that does not exist yet is still written normally.
    EXPECT_EQ(writeFileAtomic(t.file(QStringLiteral("g.txt")), "new", options), 0);
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("g.txt"))), QByteArray("new"));
}

TEST(AtomicFile, ModeAndTimeAndTheFileHandle)
{
    TempFolder t;
    const QString file = t.file(QStringLiteral("x.bin"));
    AtomicFileOptions options;
    // Applied to the new file, since x.bin does not exist yet.
    options.mode = 0751;
    AtomicFile f(file, options);
    ASSERT_TRUE(f.open());
    // The file is seekable: a writer may go back and rewrite.
    ASSERT_EQ(f.file().write("abcdef"), 6);
    ASSERT_TRUE(f.file().seek(2));
    ASSERT_EQ(f.file().write("XY"), 2);
    // Seconds and nanoseconds; commit stamps this as the committed file's modification time.
    const struct timespec when = {1000000000, 0};
    ASSERT_TRUE(f.commit(&when));
    EXPECT_EQ(TempFolder::read(file), QByteArray("abXYef"));
    EXPECT_EQ(permissionsOf(file), 0751u);
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), 1000000000);
    // The first commit consumed the temporary, so a second one fails.
    EXPECT_FALSE(f.commit());  // once only
}
