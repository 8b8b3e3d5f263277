/*
 * Implements the file operations on POSIX calls and Qt. Names from a script are resolved to host
 * paths through the FileContext, while names with the "embedded:" prefix go to the embedded
 * library where an operation supports them. Results come back as [LastError] text or as file error
 * numbers for fileErrorText. Whole-file reads are capped at kMaxWholeFileBytes, and rewrites go
 * through AtomicFile without syncing. Existence, size and identity use stat, so links are
 * followed; eraseFile uses lstat instead.
 */
#include "actions/file_operations.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/file_errors.h"
#include "platform/unique_fd.h"
#include "variables/variable_limits.h"

namespace tavrin {

namespace {

// Encodes with Qt's local file name encoding, giving the byte form POSIX calls need.
QByteArray hostBytes(const QString& path)
{
    return QFile::encodeName(path);
}

using Fd = UniqueFd;

// The file error number of a failed atomic write: a temporary file that
// cannot be made in an existing folder is the table's own error.
int actionFileError(const AtomicFile& file)
{
    // A temporary file that fails with ENOENT or ENOTDIR means the folder itself is missing, which
    // is reported as access denied. Other temporary failures get their own TemporaryFile number.
    if (file.failedStep() == AtomicFile::Step::Temporary)
        return file.error() == ENOENT || file.error() == ENOTDIR ? file_error::AccessDenied : file_error::TemporaryFile;
    if (file.error() == ENOENT && file.failedStep() == AtomicFile::Step::Target)
        return file_error::AccessDenied;
    // Any other failure is translated from the errno AtomicFile recorded.
    return fileErrorFromErrno(file.error());
}

bool statPath(const QString& hostPath, struct stat* st)
{
    // An empty path counts as nonexistent without calling stat, so errno is not set by this call.
    return !hostPath.isEmpty() && ::stat(hostBytes(hostPath).constData(), st) == 0;
}

}  // namespace

int writeFileAtomically(const QString& hostPath, QByteArrayView bytes)
{
    AtomicFileOptions options;
    options.sync = false;  // scripts may rewrite a file many times a second
    AtomicFile file(hostPath, options);
    // The steps short-circuit, so the first failing step is the one actionFileError reads back
    // from the file.
    if (file.open() && file.write(bytes) && file.commit())
        return file_error::Ok;
    return actionFileError(file);
}

bool isSameFile(const QString& a, const QString& b)
{
    struct stat sa {
    }, sb{};
    // Device and inode are compared only when both paths stat, so a missing path never matches
    // anything.
    return statPath(a, &sa) && statPath(b, &sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString embeddedMemberName(const QString& name)
{
    if (!PathResolver::isEmbeddedName(name))
        return QString();
    QString rest = name.mid(9);  // after "embedded:"
    // Member names use backslashes, so "embedded:\docs/a.txt" becomes "embedded:\docs\a.txt".
    rest.replace(u'/', u'\\');
    return QStringLiteral("embedded:") + rest;
}

int readWholeFile(const QString& hostPath, QByteArray* out)
{
    // O_CLOEXEC keeps the descriptor from leaking into child processes.
    Fd fd(::open(hostBytes(hostPath).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return fileErrorFromErrno(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fileErrorFromErrno(errno);
    // A folder opens fine read-only, so it is rejected only after fstat.
    if (S_ISDIR(st.st_mode))
        return file_error::AccessDenied;
    // The size is checked up front from fstat and again while reading, because the file can grow
    // between the two.
    if (st.st_size > kMaxWholeFileBytes)
        return file_error::OutOfMemory;
    QByteArray data;
    data.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR)
                continue;
            return fileErrorFromErrno(errno);
        }
        if (n == 0)
            break;
        if (data.size() + n > kMaxWholeFileBytes)
            return file_error::OutOfMemory;
        data.append(buffer, n);
    }
    *out = std::move(data);
    return 0;
}

bool fileExists(const FileContext& ctx, const QString& name)
{
    const QString member = embeddedMemberName(name);
    if (!member.isEmpty())
        return ctx.embedded && ctx.embedded->memberSize(member).has_value();
    struct stat st {};
    // A folder of that name is not a file here.
    return statPath(ctx.resolve(name), &st) && !S_ISDIR(st.st_mode);
}

bool folderExists(const FileContext& ctx, const QString& name)
{
    // Surrounding spaces are ignored, and a blank name is never a folder.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    struct stat st {};
    return statPath(ctx.resolve(trimmed), &st) && S_ISDIR(st.st_mode);
}

FileSizeResult fileSize(const FileContext& ctx, const QString& name)
{
    FileSizeResult r;
    const QString member = embeddedMemberName(name);
    if (!member.isEmpty()) {
        // A missing library and a missing member give the same file-not-found text.
        const std::optional<qint64> size = ctx.embedded ? ctx.embedded->memberSize(member) : std::nullopt;
        if (size)
            r.size = QString::number(*size);
        else
            r.error = fileErrorText(file_error::FileNotFound);
        return r;
    }
    struct stat st {};
    if (!statPath(ctx.resolve(name), &st)) {
        // For an empty name statPath never calls stat, so errno would be stale; ENOENT is used
        // instead.
        r.error = fileErrorTextFromErrno(name.isEmpty() ? ENOENT : errno);
    } else if (S_ISDIR(st.st_mode)) {
        // A folder is reported as not found, not as having a size.
        r.error = fileErrorText(file_error::FileNotFound);
    } else {
        r.size = QString::number(static_cast<qint64>(st.st_size));
    }
    return r;
}

QString copyFile(const FileContext& ctx, const QString& source, const QString& destination)
{
    // An empty source or destination fails before anything is resolved.
    if (source.isEmpty() || destination.isEmpty())
        return QStringLiteral("Cannot copy file.");
    // A destination without a folder goes beside the source; one without a
    // name keeps the source's name.
    QString target = destination;
    if (PathResolver::folderPart(target).isEmpty())
        target = PathResolver::folderPart(source) + target;
    if (PathResolver::fileNamePart(target).isEmpty())
        target += PathResolver::fileNamePart(source);
    const QString from = ctx.resolve(source);
    const QString to = ctx.resolve(target);

    // The busy pointer stays on until this function returns, on every path.
    BusyScope busy(ctx.busy);
    struct stat st {};
    if (!statPath(from, &st))
        return fileErrorTextFromErrno(errno);
    if (S_ISDIR(st.st_mode))
        return fileErrorText(file_error::AccessDenied);
    // Files, not names: a link or another name of the source is the source,
    // and copying it onto itself would empty it.
    if (isSameFile(from, to))
        return QStringLiteral("File cannot be copied onto itself.");

    Fd in(::open(hostBytes(from).constData(), O_RDONLY | O_CLOEXEC));
    if (!in.valid())
        return fileErrorTextFromErrno(errno);
    AtomicFileOptions options;
    options.mode = (st.st_mode & 07777) | S_IWUSR;  // the copy is never read-only
    options.sync = false;
    AtomicFile writer(to, options);
    // Failures from here on are all reported as access denied, whatever errno was.
    if (!writer.open())
        return fileErrorText(file_error::AccessDenied);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fileErrorText(file_error::AccessDenied);
        if (n == 0)
            break;
        // A failed write returns before commit, so the copy is never committed.
        if (!writer.write(QByteArrayView(buffer, n)))
            return fileErrorText(file_error::AccessDenied);
    }
    // The source's modification time is handed to commit along with the content.
    if (!writer.commit(&st.st_mtim))
        return fileErrorText(file_error::AccessDenied);
    return QString();
}

QString eraseFile(const FileContext& ctx, const QString& name)
{
    const QString path = ctx.resolve(name);
    BusyScope busy(ctx.busy);
    struct stat st {};
    // A link is a file of its own here: erasing it removes the link.
    if (path.isEmpty() || ::lstat(hostBytes(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return fileErrorText(file_error::FileNotFound);
    // A file's own mode never stops its removal here (the folder's does), so
    // the second attempt after clearing attributes has nothing to clear.
    if (::unlink(hostBytes(path).constData()) != 0)
        return fileErrorTextFromErrno(errno);
    return QString();
}

QString createFolder(const FileContext& ctx, const QString& name)
{
    if (name.isEmpty())
        return fileErrorText(file_error::InvalidPath);
    const QString path = ctx.resolve(name);
    // A folder that already exists counts as success; mkpath also creates any missing parent
    // folders.
    if (QFileInfo(path).isDir())
        return QString();
    if (!QDir().mkpath(path))
        return fileErrorText(file_error::InvalidPath);
    return QString();
}

QString removeFolder(const FileContext& ctx, const QString& name)
{
    const QString path = ctx.resolve(name);
    // rmdir removes only empty folders. Any failure, whether the folder is missing or still has
    // contents, gives the same message quoting the name as given.
    if (!path.isEmpty() && ::rmdir(hostBytes(path).constData()) == 0)
        return QString();
    return u'"' + name + QStringLiteral("\"||Unable to remove this folder.");
}

bool matchesWildcard(const QString& name, const QString& pattern)
{
    // Both shortcuts match every name, including names without a dot.
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    // Iterative matching with one backtrack point: linear in practice, and
    // no recursion however many stars a script writes.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        // For example, "ab.txt" against "a*.t?t": "a" matches, the star first takes nothing, and
        // "b" fails against ".". Backtracking lets the star take "b", then ".t", "x" (by "?") and
        // "t" match, ending with p at the pattern's end, so the result is true.
        if (p < pattern.size() &&
            (pattern.at(p) == u'?' || pattern.at(p).toCaseFolded() == name.at(n).toCaseFolded())) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == u'*') {
            // Remembers the star's position and the name position where it started matching
            // nothing.
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            // Backtrack: the last star absorbs one more character, and matching restarts just
            // after it.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name.
    while (p < pattern.size() && pattern.at(p) == u'*')
        ++p;
    return p == pattern.size();
}

FileListResult listFiles(const FileContext& ctx, const QString& pattern, const QString& options)
{
    FileListResult r;
    // With no options only files are listed. "FOLDERS" alone lists only folders, and "FOLDERS"
    // with "FILES" lists both. Each option is a case-insensitive substring test.
    const bool folders = options.contains(QLatin1String("FOLDERS"), Qt::CaseInsensitive);
    const bool files = !folders || options.contains(QLatin1String("FILES"), Qt::CaseInsensitive);
    const bool noExt = options.contains(QLatin1String("NOEXT"), Qt::CaseInsensitive);

    qsizetype cut = pattern.size();
    // Cuts after the last separator, so "C:\docs\*.txt|*.doc" gives the folder "C:\docs\" and the
    // patterns "*.txt" and "*.doc".
    while (cut > 0 && !PathResolver::isSeparator(pattern.at(cut - 1)))
        --cut;
    const QString folderName = pattern.left(cut);
    const QStringList names = pattern.mid(cut).split(u'|');
    // A pattern without a folder lists the publication's folder, or the current folder when there
    // is none.
    const QString folder = folderName.isEmpty()
        ? (ctx.publicationFolder().isEmpty() ? QDir::currentPath() : ctx.publicationFolder())
        : ctx.resolve(folderName);

    QStringList found;
    int lastCode = 0;
    for (const QString& namePattern : names) {
        // The folder checks are repeated for each pattern, and each pattern resets the code. A
        // name matched by several patterns is listed once per pattern.
        lastCode = 0;
        const QFileInfo folderInfo(folder);
        if (!folderInfo.isDir()) {
            lastCode = file_error::InvalidPath;
            continue;
        }
        QDir dir(folder);
        if (!dir.isReadable()) {
            lastCode = file_error::AccessDenied;
            continue;
        }
        // Listed by name, as the file systems publications were made on
        // return them, so a listing is the same on every machine.
        QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            const bool isFolder = entry.isDir();
            const bool isFile = entry.isFile();
            // Entries that are neither a folder nor a regular file, such as a link to nothing, are
            // never listed.
            if (!(isFolder && folders) && !(isFile && files))
                continue;
            const QString entryName = entry.fileName();
            if (!matchesWildcard(entryName, namePattern))
                continue;
            // NOEXT drops as many trailing characters as extensionPart returns for the name.
            found.append(noExt ? entryName.left(entryName.size() - PathResolver::extensionPart(entryName).size())
                               : entryName);
        }
    }
    // Only the last search's outcome counts.
    if (lastCode != 0) {
        r.error = fileErrorText(lastCode);
        return r;
    }
    r.ok = true;
    // The names are joined with a lone CR, with no separator after the last one; an empty result
    // is "".
    r.names = found.join(u'\r');
    return r;
}

QString extractFile(const FileContext& ctx, const QString& member, const QString& destination)
{
    // An empty member name is reported as not found without touching the library.
    if (member.isEmpty())
        return fileErrorText(file_error::FileNotFound);
    // The destination follows the copy rules; one without a folder lies in
    // the publication's folder (the resolver's base).
    QString target = destination;
    if (PathResolver::fileNamePart(target).isEmpty())
        target += PathResolver::fileNamePart(member);
    BusyScope busy(ctx.busy);
    // Without a library, the result is the same text as for a missing member.
    if (!ctx.embedded)
        return QStringLiteral("File does not exist.");
    QString error;
    if (!ctx.embedded->extractToFile(member, ctx.resolve(target), &error))
        return error.isEmpty() ? QStringLiteral("File does not exist.") : error;
    return QString();
}

namespace {

// A file larger than a variable holds is refused before it is read.
QString tooLargeForVariable(qint64 bytes)
{
    return QStringLiteral("The file is too large for a variable: %1 bytes, at most %2.")
        .arg(bytes)
        .arg(kMaxVariableValueLength);
}

}  // namespace

FileContentResult fileToVar(const FileContext& ctx, const QString& name)
{
    FileContentResult r;
    const QString member = embeddedMemberName(name);
    // The embedded branch runs only for an existing member; otherwise the name falls through and
    // is resolved as a host path.
    if (!member.isEmpty() && ctx.embedded && ctx.embedded->memberSize(member)) {
        if (const qint64 size = *ctx.embedded->memberSize(member); size > kMaxVariableValueLength) {
            r.error = tooLargeForVariable(size);
            return r;
        }
        QString error;
        std::optional<QByteArray> data = ctx.embedded->memberData(member, &error);
        if (!data) {
            r.error = error.isEmpty() ? fileErrorText(file_error::FileNotFound) : error;
            return r;
        }
        r.ok = true;
        r.content = ctx.codes().decode(*data);
        return r;
    }
    const QString path = ctx.resolve(name);
    // Only a regular file is measured here, so a large file is refused without being read; other
    // failures are left to readWholeFile.
    if (const QFileInfo info(path); info.isFile() && info.size() > kMaxVariableValueLength) {
        r.error = tooLargeForVariable(info.size());
        return r;
    }
    QByteArray bytes;
    // readWholeFile can also refuse a file over kMaxWholeFileBytes as out of memory.
    if (int code = readWholeFile(path, &bytes)) {
        r.error = fileErrorText(code);
        return r;
    }
    // Grown since it was measured.
    if (bytes.size() > kMaxVariableValueLength) {
        r.error = tooLargeForVariable(bytes.size());
        return r;
    }
    r.ok = true;
    // Bytes are decoded with the context's code page, which is Windows-1252 when none is set.
    r.content = ctx.codes().decode(bytes);
    return r;
}

}  // namespace tavrin
