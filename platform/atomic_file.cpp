#include "platform/atomic_file.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QSet>

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

namespace tavrin {
namespace {

// The longest file name the temporary file borrows from its target, so that
// the temporary's name stays within NAME_MAX.
constexpr qsizetype kMaxBorrowedName = 200;
// Links followed before giving up, as the kernel does.
constexpr int kMaxLinkHops = 40;

int writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qint64>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

// What marks a temporary file: ".NAME.tavrin-PID-XXXXXX" beside its target.
constexpr char kTemporaryMark[] = ".tavrin-";

// The process that made a temporary, from its name; 0 when the name is not
// one of ours.
pid_t temporaryOwner(const char* name)
{
    if (name[0] != '.')
        return 0;
    const char* mark = std::strstr(name + 1, kTemporaryMark);
    // The last mark counts: the target's own name may hold one.
    for (const char* next = mark; next; next = std::strstr(next + 1, kTemporaryMark))
        mark = next;
    if (!mark)
        return 0;
    const char* digits = mark + sizeof kTemporaryMark - 1;
    long pid = 0;
    const char* p = digits;
    for (; *p >= '0' && *p <= '9' && p - digits < 10; ++p)
        pid = pid * 10 + (*p - '0');
    if (p == digits || *p != '-' || std::strlen(p + 1) != 6 || pid <= 0 || pid > INT_MAX)
        return 0;
    return static_cast<pid_t>(pid);
}

bool processGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Folders this process has swept already: one look per folder is enough,
// since a temporary left later would be this process's own.
QMutex sweptMutex;
QSet<QByteArray>& sweptFolders()
{
    static QSet<QByteArray> folders;
    return folders;
}

}  // namespace

int removeStaleTemporaries(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.isEmpty() ? "." : path.constData());
    if (!dir)
        return 0;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        const pid_t owner = temporaryOwner(entry->d_name);
        if (owner == 0 || owner == ::getpid() || !processGone(owner))
            continue;
        struct stat st;
        // Only plain files of this user: never a link, a folder or someone
        // else's file that happens to have such a name.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

void removeStaleTemporariesOnce(const QString& folder)
{
    const QByteArray key = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    {
        const QMutexLocker lock(&sweptMutex);
        if (sweptFolders().contains(key))
            return;
        sweptFolders().insert(key);
    }
    removeStaleTemporaries(folder);
}

mode_t defaultNewFileMode()
{
    // From /proc: umask() itself would clear the mask for a moment, and
    // another thread creating a file then would get the wrong permissions.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666 & ~mask;
            }
        }
    }
    return 0644;
}

AtomicFile::AtomicFile(const QString& target, AtomicFileOptions options) : target_(target), options_(options)
{}

AtomicFile::~AtomicFile()
{
    file_.close();
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
}

bool AtomicFile::fail(Step step, int errnoValue, const QString& message)
{
    if (step_ == Step::None) {
        step_ = step;
        errno_ = errnoValue ? errnoValue : EIO;
        message_ = message;
    }
    return false;
}

QString AtomicFile::errorString() const
{
    if (!message_.isEmpty())
        return message_;
    return errno_ ? QString::fromLocal8Bit(std::strerror(errno_)) : QString();
}

bool AtomicFile::resolveTarget(struct stat* st, bool* exists)
{
    if (target_.isEmpty())
        return fail(Step::Target, ENOENT);
    QString path = QFileInfo(target_).absoluteFilePath();
    *exists = false;
    for (int hops = 0;; ++hops) {
        if (::lstat(QFile::encodeName(path).constData(), st) != 0) {
            if (errno != ENOENT)
                return fail(Step::Target, errno);
            break;  // nothing there yet (a dangling link's file is made)
        }
        *exists = true;
        if (!S_ISLNK(st->st_mode) || options_.links == AtomicLinks::Replace)
            break;
        if (hops >= kMaxLinkHops)
            return fail(Step::Target, ELOOP);
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
        if (n < 0)
            return fail(Step::Target, errno);
        if (n == 0 || size_t(n) >= sizeof buffer)
            return fail(Step::Target, ENAMETOOLONG);
        const QString link = QFile::decodeName(QByteArray(buffer, n));
        path = link.startsWith(u'/') ? link : QFileInfo(path).absolutePath() + u'/' + link;
        *exists = false;
    }
    path_ = path;
    return true;
}

bool AtomicFile::open()
{
    if (step_ != Step::None || file_.isOpen())
        return false;
    struct stat st {};
    bool exists = false;
    if (!resolveTarget(&st, &exists))
        return false;
    const bool regular = exists && S_ISREG(st.st_mode);
    if (exists) {
        if (options_.noReplace)
            return fail(Step::Target, EEXIST);
        switch (st.st_mode & S_IFMT) {
        case S_IFREG: break;
        case S_IFLNK: break;  // replaced (Replace); Follow never stops on one
        case S_IFDIR: return fail(Step::Target, EISDIR);
        case S_IFCHR:
        case S_IFIFO: {
            if (options_.links == AtomicLinks::Replace)
                return fail(Step::Target, EPERM, QStringLiteral("not a regular file; left as it is"));
            // Non-blocking, so a FIFO that nothing reads is refused at once
            // instead of hanging until some program opens it.
            const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENXIO && S_ISFIFO(st.st_mode))
                    return fail(Step::Target, ENXIO, QStringLiteral("a named pipe that no program reads"));
                return fail(Step::Target, errno);
            }
            targetFd_.reset(fd);
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0)
                ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            inPlace_ = true;
            break;
        }
        case S_IFBLK:
            // Writing a disk in place destroys what it holds; renaming over
            // it would replace the device node.
            return fail(Step::Target, EPERM, QStringLiteral("a block device; not written over"));
        default: return fail(Step::Target, EPERM, QStringLiteral("not a regular file; left as it is"));
        }
    }

    QByteArray pattern;
    if (inPlace_) {
        pattern = QFile::encodeName(QDir::tempPath()) + "/.tavrin-XXXXXX";
    } else {
        const QFileInfo info(path_);
        // A process killed between making its temporary and the rename
        // leaves the temporary behind; the process id in its name lets the
        // next writer into this folder remove it.
        removeStaleTemporariesOnce(info.absolutePath());
        QByteArray name = QFile::encodeName(info.fileName()).left(kMaxBorrowedName);
        pattern = QFile::encodeName(info.absolutePath()) + "/." + name + kTemporaryMark +
            QByteArray::number(::getpid()) + "-XXXXXX";
    }
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(Step::Temporary, errno);
    tempFd_.reset(fd);
    if (inPlace_) {
        ::unlink(pattern.constData());  // only a buffer: nobody needs its name
    } else {
        temp_ = pattern;
        // The file keeps its owner when someone else's is rewritten (as root),
        // and its permissions.
        if (regular && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
            const int owned = ::fchown(fd, st.st_uid, st.st_gid);
            (void)owned;  // best effort: the content matters more than the owner
        }
        const mode_t mode = options_.mode ? *options_.mode : regular ? (st.st_mode & 07777) : defaultNewFileMode();
        ::fchmod(fd, mode);
    }
    if (!file_.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return fail(Step::Temporary, EIO, file_.errorString());
    return true;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    if (step_ != Step::None)
        return false;
    if (!file_.isOpen())
        return fail(Step::Write, EBADF);
    errno = 0;
    if (file_.write(bytes.data(), bytes.size()) != bytes.size()) {
        noteFileError();
        return false;
    }
    return true;
}

void AtomicFile::noteFileError()
{
    const int e = errno;
    fail(Step::Write, e, file_.error() != QFileDevice::NoError ? file_.errorString() : QString());
}

bool AtomicFile::commit(const struct timespec* modified)
{
    if (step_ != Step::None || committed_)
        return false;
    if (!tempFd_.valid())
        return fail(Step::Commit, EBADF);
    file_.close();
    if (inPlace_) {
        if (::lseek(tempFd_.get(), 0, SEEK_SET) != 0)
            return fail(Step::Commit, errno);
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(tempFd_.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail(Step::Commit, errno);
            if (n == 0)
                break;
            if (const int e = writeAll(targetFd_.get(), buffer, n))
                return fail(Step::Commit, e);
        }
        if (::close(targetFd_.release()) != 0)
            return fail(Step::Commit, errno);
        committed_ = true;
        return true;
    }
    if (modified) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *modified};
        ::futimens(tempFd_.get(), times);
    }
    // On disk before the rename, so a crash leaves the old file or the new
    // one, never an empty one.
    if (options_.sync && ::fdatasync(tempFd_.get()) != 0 && errno != EINVAL)
        return fail(Step::Commit, errno);
    if (::close(tempFd_.release()) != 0)
        return fail(Step::Commit, errno);
    const QByteArray to = QFile::encodeName(path_);
    int rc;
    if (options_.noReplace) {
        rc = ::renameat2(AT_FDCWD, temp_.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {  // file systems without RENAME_NOREPLACE
            rc = ::link(temp_.constData(), to.constData());
            if (rc == 0)
                ::unlink(temp_.constData());
        }
    } else {
        rc = ::rename(temp_.constData(), to.constData());
    }
    if (rc != 0)
        return fail(Step::Commit, errno);
    temp_.clear();
    committed_ = true;
    return true;
}

int writeFileAtomic(const QString& target, QByteArrayView bytes, AtomicFileOptions options, QString* errorString)
{
    AtomicFile file(target, options);
    if (!(file.open() && file.write(bytes) && file.commit()) && errorString)
        *errorString = file.errorString();
    return file.error();
}

}  // namespace tavrin
