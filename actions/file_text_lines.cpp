/*
 * Implements line-based text file access behind the file line actions. Reading a single line uses
 * one cache holding an open reader and the number of the next line, so reading the same file
 * forward continues where the last read stopped instead of rescanning. The cache is dropped when
 * the path, file identity, size or write time changes, or on a backwards line number, a write to
 * that path, an error or the end of the file. Writes first take an exclusive flock on the target,
 * then rewrite the whole file atomically, append in place, or split, edit and rejoin the lines
 * with CR LF. Device names are sent to an optional device writer and never become files.
 */
#include "actions/file_text_lines.h"

#include <QtCore/QFile>
#include <QtCore/QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <utility>

#include "actions/file_operations.h"
#include "actions/string_functions.h"
#include "platform/file_errors.h"
#include "platform/unique_fd.h"

namespace tavrin {

namespace {

QByteArray hostBytes(const QString& path)
{
    return QFile::encodeName(path);
}

using Fd = UniqueFd;

// Reads lines from a file descriptor through a buffer of its own. A line
// ends at CR LF, LF or a lone CR; the last line needs no line end.
class LineReader {
public:
    // The 64 KiB buffer starts uninitialised; fill() writes into it before any byte is read.
    explicit LineReader(Fd fd) : fd_(std::move(fd)), buffer_(kBufferSize, Qt::Uninitialized) {}

    // The next line into `line` (or skipped when null); false at the end.
    bool next(QByteArray* line)
    {
        // This first fill separates "no more lines" from an empty last line. A file ending in a
        // line end yields no extra empty line, because nothing is left to read.
        if (!fill())
            return false;
        if (line)
            line->clear();
        for (;;) {
            // The buffer ran out mid-line: refill, and if the file has ended, return the partial
            // line as the last one.
            if (pos_ == len_ && !fill())
                return true;  // the last line had no line end
            const char* start = buffer_.constData() + pos_;
            const size_t available = static_cast<size_t>(len_ - pos_);
            const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
            const size_t upTo = lf ? static_cast<size_t>(lf - start) : available;
            // CR is searched only before the first LF, so whichever comes first ends the line. For
            // "a\rb\n" the line is "a", and "b" is the next line.
            const char* cr = static_cast<const char*>(std::memchr(start, '\r', upTo));
            const char* end = cr ? cr : lf;
            // No line end in the buffer: keep all of it and read on, so a line may span several
            // refills.
            if (!end) {
                if (line)
                    line->append(start, static_cast<qsizetype>(available));
                pos_ = len_;
                continue;
            }
            if (line)
                line->append(start, end - start);
            pos_ += (end - start) + 1;
            if (*end == '\r') {
                // A CR at the very end of the buffer refills, so that a CR LF split across two
                // reads still counts as one line end.
                if (pos_ == len_)
                    fill();
                if (pos_ < len_ && buffer_.at(pos_) == '\n')
                    ++pos_;
            }
            return true;
        }
    }
    // Can trigger a read, which may also set error_.
    bool atEnd() { return !fill(); }
    int error() const { return error_; }

private:
    static constexpr qsizetype kBufferSize = 64 * 1024;

    bool fill()
    {
        // Returns true while unread bytes remain; only an empty buffer reads from the descriptor.
        if (pos_ < len_)
            return true;
        // eof_ is sticky, so after the end or an error the descriptor is never read again.
        if (eof_)
            return false;
        for (;;) {
            const ssize_t n = ::read(fd_.get(), buffer_.data(), static_cast<size_t>(buffer_.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A read error ends reading like the end of the file; callers must check error()
                // to tell them apart.
                if (n < 0)
                    error_ = fileErrorFromErrno(errno);
                eof_ = true;
                return false;
            }
            pos_ = 0;
            len_ = n;
            return true;
        }
    }

    Fd fd_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qsizetype len_ = 0;
    bool eof_ = false;
    int error_ = 0;
};

// What identifies the state of a file: which file it is, how long, and when
// it was last written.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};

    // Size and write time are included because an append or rewrite in place keeps the device and
    // inode.
    static FileIdentity of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }
    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
            modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Lines of a text as a line list reads them: CR LF, LF and CR end lines; a
// final line end adds no empty line.
QList<QByteArray> splitLines(const QByteArray& data)
{
    // For example, "a\r\nb\rc\n" gives "a", "b" and "c", and "a\n\n" gives "a" and "".
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(data.mid(start, i - start));
        if (c == '\r' && i + 1 < n && data.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(data.mid(start));
    return lines;
}

QByteArray joinLines(const QList<QByteArray>& lines)
{
    qsizetype total = 0;
    for (const QByteArray& l : lines)
        total += l.size() + 2;
    QByteArray out;
    out.reserve(total);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i)
            out.append("\r\n", 2);
        out.append(lines.at(i));
    }
    return out;
}

int readAllFromFd(int fd, QByteArray* out)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fileErrorFromErrno(errno);
    if (st.st_size > kMaxWholeFileBytes)
        return file_error::OutOfMemory;
    QByteArray data;
    data.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        // pread at an explicit offset leaves the descriptor's file position untouched.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fileErrorFromErrno(errno);
        if (n == 0)
            break;
        if (data.size() + n > kMaxWholeFileBytes)
            return file_error::OutOfMemory;
        data.append(buffer, n);
        offset += n;
    }
    *out = std::move(data);
    return 0;
}

// Names that write to a device instead of a file; they are matched against the whole parameter.
constexpr const char* kDeviceNames[] = {"LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3", "COM4"};

}  // namespace

struct TextFileLines::Cache {
    QString path;
    // The number of the line the reader will return next; lines are counted from 1.
    qint64 nextLine = 1;
    FileIdentity identity;
    // Owns the open descriptor, so resetting the cache closes the file.
    LineReader reader;
    Cache(QString p, FileIdentity id, Fd fd) : path(std::move(p)), identity(id), reader(std::move(fd)) {}
};

qint64 readLineNumber(const QString& parameter)
{
    // Anything else goes through integerOrZero, so a non-number becomes 0; both -1 and 0 read the
    // whole file.
    if (parameter.trimmed().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        return -1;
    return integerOrZero(parameter);
}

qint64 writeLineNumber(const QString& parameter)
{
    const QString p = parameter.trimmed();
    // APPEND gives 0 and ALL gives -1; write() appends for any value below 1 other than -1.
    if (p.compare(QLatin1String("APPEND"), Qt::CaseInsensitive) == 0)
        return 0;
    if (p.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0)
        return -1;
    return integerOrZero(parameter);
}

bool isDeviceName(const QString& fileParameter)
{
    // The whole parameter must equal a device name, ignoring case, so "lpt1.txt" or a path ending
    // in "LPT1" is an ordinary file.
    for (const char* device : kDeviceNames)
        if (fileParameter.compare(QLatin1String(device), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TextFileLines::TextFileLines(FileContext ctx) : TextFileLines(ctx, Options())
{}
TextFileLines::TextFileLines(FileContext ctx, Options options) : ctx_(ctx), options_(std::move(options))
{}
TextFileLines::~TextFileLines() = default;

void TextFileLines::clearCache()
{
    cache_.reset();
}

LineReadResult TextFileLines::read(const QString& name, qint64 line)
{
    LineReadResult r;
    const QString path = ctx_.resolve(name);
    // A whole-file read bypasses the cache, neither using nor dropping it, and keeps the file's
    // line ends as they are.
    if (line < 1) {
        QByteArray bytes;
        if (int code = readWholeFile(path, &bytes)) {
            r.error = fileErrorText(code);
            return r;
        }
        r.ok = true;
        r.text = ctx_.codes().decode(bytes);
        return r;
    }

    // The cache continues only where nothing about the file changed: the
    // same file (identity), the same length and the same write time.
    bool reuse = false;
    if (cache_ && cache_->path == path && line >= cache_->nextLine) {
        struct stat st {};
        // The path is stat-ed by name, so a file replaced under the same name has a new inode and
        // forces a restart.
        reuse = ::stat(hostBytes(path).constData(), &st) == 0 && FileIdentity::of(st) == cache_->identity;
    }
    if (!reuse) {
        cache_.reset();
        // An empty path never reaches open; it is reported as ENOENT.
        Fd fd(path.isEmpty() ? -1 : ::open(hostBytes(path).constData(), O_RDONLY | O_CLOEXEC));
        if (!fd.valid()) {
            r.error = fileErrorTextFromErrno(path.isEmpty() ? ENOENT : errno);
            return r;
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
            r.error = fileErrorText(file_error::AccessDenied);
            return r;
        }
        cache_ = std::make_unique<Cache>(path, FileIdentity::of(st), std::move(fd));
        // restarts_ counts how often the file had to be opened afresh.
        ++restarts_;
    }

    QByteArray bytes;
    bool found = true;
    while (cache_->nextLine < line) {
        // Skipped lines are read without being stored; running out means the line number lies past
        // the end.
        if (!cache_->reader.next(nullptr)) {
            found = false;
            break;
        }
        ++cache_->nextLine;
    }
    if (found)
        found = cache_->reader.next(&bytes);
    if (found)
        ++cache_->nextLine;
    // A read error drops the cache and is reported even if the line itself was found.
    if (const int code = cache_->reader.error()) {
        cache_.reset();
        r.error = fileErrorText(code);
        return r;
    }
    // A line past the end is still a success with empty text. Reaching the end closes the file, so
    // the next read starts over.
    if (!found || cache_->reader.atEnd())
        cache_.reset();
    r.ok = true;
    if (found) {
        r.text = ctx_.codes().decode(bytes);
        // This mirrors a single-line write, where CR LF is stored as "|".
        r.text.replace(u'|', QLatin1String("\r\n"));
    }
    return r;
}

qint64 TextFileLines::lineCount(const QString& name)
{
    const QString path = ctx_.resolve(name);
    // Counting uses its own reader and never touches the cache; any open or stat failure counts as
    // 0 lines.
    Fd fd(path.isEmpty() ? -1 : ::open(hostBytes(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return 0;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    LineReader reader(std::move(fd));
    qint64 count = 0;
    while (reader.next(nullptr))
        ++count;
    return count;
}

QString TextFileLines::writeDevice(const QString& device, const QString& text)
{
    // Each device write is one line: the encoded text followed by CR LF.
    const QByteArray bytes = ctx_.codes().encode(text) + "\r\n";
    if (options_.deviceWriter)
        return options_.deviceWriter(device, bytes);
    // A file named like a device is never created in its place.
    return QStringLiteral("The device ") + device + QStringLiteral(" is not available.");
}

QString TextFileLines::write(const QString& name, LineWriteMode mode, qint64 line, const QString& text, bool literal)
{
    // The device check uses the raw name before resolving it. Inserts and deletes send an empty
    // line to the device.
    if (isDeviceName(name))
        return writeDevice(name.toUpper(), mode == LineWriteMode::Write ? text : QString());

    const QString path = ctx_.resolve(name);
    // The file is about to change, so a later read of it must reopen rather than continue from a
    // stale position.
    if (cache_ && cache_->path == path)
        cache_.reset();

    QString value = mode == LineWriteMode::Write ? text : QString();
    // For a whole-file write, "a|b" becomes the two lines "a" and "b". For a single line, CR LF
    // becomes "|" so the text stays on one line.
    if (mode == LineWriteMode::Write && !literal) {
        if (line == -1)
            value.replace(u'|', QLatin1String("\r\n"));
        else
            value.replace(QLatin1String("\r\n"), QLatin1String("|"));
    }
    const QByteArray encoded = ctx_.codes().encode(value);

    // Open (or create) the file and shut other writers out. A writer that
    // replaced the file while this one waited leaves the lock on the old
    // file: then the new one is opened again.
    Fd fd;
    {
        std::unique_ptr<BusyScope> busy;
        int attempts = 0;
        for (;;) {
            // O_CREAT makes every write mode, including insert and delete, create a missing file.
            Fd candidate(path.isEmpty() ? -1 : ::open(hostBytes(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
            // The lock is non-blocking, so a file held by another writer counts as a failed
            // attempt.
            if (candidate.valid() && ::flock(candidate.get(), LOCK_EX | LOCK_NB) == 0) {
                struct stat held {
                }, now{};
                // The lock must be on the file the path names now; a lock on a replaced file would
                // not shut out writers of the new one.
                if (::fstat(candidate.get(), &held) == 0 && ::stat(hostBytes(path).constData(), &now) == 0 &&
                    held.st_dev == now.st_dev && held.st_ino == now.st_ino) {
                    fd = std::move(candidate);
                    break;
                }
                continue;  // replaced under us: not a failed attempt
            }
            // An empty path fails at the first attempt. Otherwise up to openAttempts tries are
            // made, retryPause apart, with the busy pointer shown from the first failure on.
            if (++attempts >= options_.openAttempts || path.isEmpty())
                return fileErrorText(file_error::AccessDenied);
            if (!busy)
                busy = std::make_unique<BusyScope>(ctx_.busy);
            QThread::msleep(static_cast<unsigned long>(options_.retryPause.count()));
        }
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fileErrorTextFromErrno(errno);
    if (S_ISDIR(st.st_mode))
        return fileErrorText(file_error::AccessDenied);

    // fd's lock is held until the work is done.
    if (line == -1) {
        // "Write all" of an insert or a delete would empty the file: they
        // leave it as it is instead.
        if (mode != LineWriteMode::Write)
            return QString();
        // fileErrorText turns the error number into the [LastError] text.
        return fileErrorText(writeFileAtomically(path, encoded));
    }
    if (line < 1)
        return append(path, encoded);
    return rewriteLines(path, mode, line, encoded);
}

QString TextFileLines::append(const QString& path, const QByteArray& encoded)
{
    // Appending never touches what is there, so it is done in place: a
    // failure can cost only the text being added.
    Fd fd(::open(hostBytes(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (!fd.valid())
        return fileErrorText(file_error::AccessDenied);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fileErrorTextFromErrno(errno);
    QByteArray out;
    // A one-byte file cannot end in CR LF, so a line end is always added. An empty file gets none,
    // so the text becomes its first line.
    if (st.st_size == 1) {
        out = "\r\n";
    } else if (st.st_size > 1) {
        char tail[2] = {0, 0};
        if (::pread(fd.get(), tail, 2, st.st_size - 2) != 2) {
            // O_APPEND descriptors opened write-only cannot read: ask again.
            Fd reader(::open(hostBytes(path).constData(), O_RDONLY | O_CLOEXEC));
            if (!reader.valid() || ::pread(reader.get(), tail, 2, st.st_size - 2) != 2)
                return fileErrorText(file_error::ReadError);
        }
        // For example, a file holding "abc" gets "\r\n" before the new text, giving "abc\r\nnew".
        if (tail[0] != '\r' || tail[1] != '\n')
            out = "\r\n";
    }
    out += encoded;
    qsizetype done = 0;
    // write may write only part of the buffer, so the loop continues until every byte is written.
    while (done < out.size()) {
        const ssize_t n = ::write(fd.get(), out.constData() + done, static_cast<size_t>(out.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fileErrorTextFromErrno(errno);
        done += n;
    }
    return QString();
}

QString TextFileLines::rewriteLines(const QString& path, LineWriteMode mode, qint64 line, const QByteArray& encoded)
{
    Fd fd(::open(hostBytes(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return fileErrorTextFromErrno(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fileErrorTextFromErrno(errno);
    // The busy pointer is shown only for files larger than busyThreshold.
    BusyScope busy(ctx_.busy, st.st_size > options_.busyThreshold);
    QByteArray data;
    if (int code = readAllFromFd(fd.get(), &data))
        return fileErrorText(code);
    QList<QByteArray> lines = splitLines(data);
    // A line number far beyond the file would pad it with that many empty
    // lines; the cap keeps a mistyped number from filling the disk.
    constexpr qint64 kMaxLines = 16 * 1024 * 1024;
    if (line > kMaxLines)
        return fileErrorText(file_error::OutOfMemory);
    const qsizetype index = static_cast<qsizetype>(line - 1);
    switch (mode) {
    case LineWriteMode::Write:
        while (lines.size() < line)
            lines.append(QByteArray());
        lines[index] = encoded;
        break;
    case LineWriteMode::Insert:
        while (lines.size() < line)
            lines.append(QByteArray());
        lines.insert(index, encoded);
        break;
    case LineWriteMode::Delete:
        if (lines.size() < line)
            return QString();  // nothing to delete: the file stays as it is
        lines.removeAt(index);
        break;
    }
    // joinLines adds no final line end, so the rewritten file never ends with CR LF.
    return fileErrorText(writeFileAtomically(path, joinLines(lines)));
}

}  // namespace tavrin
