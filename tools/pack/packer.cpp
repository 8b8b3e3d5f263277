/*
 * Packs a source folder into a container file, which can be appended to a copy of an ELF runtime;
 * it also lists a container and unpacks one into a folder whose pack.ini lets it pack back the
 * same way. packFolder reads pack.ini, walks the folder with SourceWalk, gives each file a default
 * member name and kind, applies [names] and [kinds], can run the description check, then sorts the
 * files and streams each through ContainerWriter into an AtomicFile that is committed last.
 * unpackContainer goes the other way: relativePathFor turns member names into relative paths,
 * clashing paths get numbered names, and pack.ini records a name or kind wherever
 * defaultMemberName or kindForFile would not give the member's own back. Both directions share
 * those two functions and defaultExclusion, so changing one changes what a repack produces.
 */
#include "tools/pack/packer.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imaging/image_info.h"
#include "platform/atomic_file.h"
#include "platform/code_page.h"
#include "platform/path_resolver.h"
#include "startup/container_library.h"
#include "startup/container_writer.h"
#include "tools/pack/check.h"
#include "tools/pack/pack_ini.h"

namespace tavrin::pack {
namespace {

const QString kDescription = QStringLiteral("RUNTIME.PUB");
const QString kPackIni = QStringLiteral("pack.ini");
const QString kEmbeddedPrefix = QStringLiteral("embedded:\\\\\\");

// Stores `why` only when the caller passed an error string, and returns false so that callers can
// write `return fail(...)`.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// "FILE: message", the one form of every message about a file.
QString about(const QString& file, const QString& message)
{
    return file + QStringLiteral(": ") + message;
}

// strerror's text, decoded from the local 8-bit encoding, for "cannot read: ..." messages.
QString systemReason(int errnoValue)
{
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

// The lists passed in carry the leading dot (".ttf"), and each entry is compared without regard to
// case.
bool extensionIn(const QString& path, std::initializer_list<const char*> list)
{
    const QString ext = PathResolver::extensionPart(path);
    for (const char* e : list)
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Only called for entries that are not regular files; anything not named here, such as an unusual
// type, falls to the general phrase.
QString fileTypeName(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR: return QStringLiteral("a folder");
    case S_IFIFO: return QStringLiteral("a named pipe");
    case S_IFCHR: return QStringLiteral("a character device");
    case S_IFBLK: return QStringLiteral("a block device");
    case S_IFSOCK: return QStringLiteral("a socket");
    default: return QStringLiteral("not a regular file");
    }
}

// mkdir -p that keeps the system's reason for a failure (0 or errno).
int makeFolders(const QString& path)
{
    // Creates each component from the root down, so "/tmp/a/b" tries "/tmp", "/tmp/a" and
    // "/tmp/a/b" in turn. An EEXIST is accepted only when stat, which follows links, sees a
    // folder; an existing file in the way yields ENOTDIR, and any other errno is returned as it
    // is.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QString done;
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        done += u'/' + part;
        const QByteArray bytes = QFile::encodeName(done);
        if (::mkdir(bytes.constData(), 0777) == 0)
            continue;
        const int e = errno;
        struct stat st {};
        if (e == EEXIST && ::stat(bytes.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        return e == EEXIST ? ENOTDIR : e;
    }
    return 0;
}

// An output file's permissions: read and write as the umask allows, and
// for a program the matching execute bits.
mode_t outputMode(bool executable)
{
    // Each read bit shifted right by two becomes the execute bit of the same class: 0644 gives
    // 0644 | 0111 = 0755, and 0600 gives 0600 | 0100 = 0700.
    const mode_t mode = defaultNewFileMode();
    return executable ? mode | ((mode & 0444) >> 2) : mode;
}

// A source file read through, counting bytes for the progress line.
// Bytes read a second time (a member deflated, then stored) count once.
class CountingReader : public QIODevice {
public:
    // Opened unbuffered so that every read goes straight through readData and the position it
    // tracks matches the source's.
    CountingReader(QIODevice& source, const std::function<void(qint64)>& onRead) : source_(source), onRead_(onRead)
    {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Not sequential, so the writer may seek back and read a member again.
    bool isSequential() const override { return false; }
    qint64 size() const override { return source_.size(); }
    // Moves the base device and the source together; position_ then follows the source's real
    // position.
    bool seek(qint64 pos) override
    {
        if (!QIODevice::seek(pos) || !source_.seek(pos))
            return false;
        position_ = pos;
        return true;
    }

protected:
    // Only bytes beyond the furthest point yet reached are reported: read 100 bytes, seek to 0 and
    // read 100 again, and nothing new is reported; going on to 150 reports 50.
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = source_.read(data, max);
        if (n > 0) {
            position_ += n;
            if (position_ > counted_) {
                if (onRead_)
                    onRead_(position_ - counted_);
                counted_ = position_;
            }
        }
        return n;
    }
    // Read only; every write fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& source_;
    std::function<void(qint64)> onRead_;
    qint64 position_ = 0;
    qint64 counted_ = 0;
};

struct SourceFile {
    QString relativePath;  // "/" separated
    QString absolutePath;
    QString memberName;
    int kind = 0;
    // -1 sorts before every listed file when members sharing a name are put in order.
    int order = -1;  // position in [names] when listed there
    // The size stat reported during the walk, used only for the progress total.
    qint64 size = 0;
};

// Walks the source folder, deciding for each entry whether it is packed.
class SourceWalk {
public:
    // listed_ holds the case-folded paths from [names] and [kinds] for the exclusion overrides.
    // The output is identified by device and inode when it already exists, so a hard link or
    // another path to it inside the source folder is left out too; the absolute path covers an
    // output that does not exist yet.
    SourceWalk(const QDir& root, const PackIni& ini, const QString& output, PackReport& report)
        : root_(root), exclude_(ini.exclude), report_(report)
    {
        for (const auto& entry : ini.names)
            listed_.insert(entry.first.toCaseFolded());
        for (const auto& entry : ini.kinds)
            listed_.insert(entry.first.toCaseFolded());
        struct stat st {};
        if (!output.isEmpty() && ::stat(QFile::encodeName(output).constData(), &st) == 0) {
            outputDevice_ = st.st_dev;
            outputInode_ = st.st_ino;
            outputExists_ = true;
        }
        outputPath_ = QFileInfo(output).absoluteFilePath();
    }

    QList<SourceFile> files;

    // Recurses depth first with entries in name order; an empty relativeFolder means the source
    // folder itself. Hidden and system entries are listed so that the exclusion rules, not the
    // listing, decide about them.
    void walk(const QString& relativeFolder)
    {
        QDir dir(relativeFolder.isEmpty() ? root_.absolutePath() : root_.filePath(relativeFolder));
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& e : entries) {
            const QString rel = relativeFolder.isEmpty() ? e.fileName() : relativeFolder + u'/' + e.fileName();
            // A nested path holds "/", so only the pack.ini at the top, in any case, is skipped.
            if (rel.compare(QLatin1String("pack.ini"), Qt::CaseInsensitive) == 0)
                continue;
            if (e.isDir()) {
                // Links to folders are never followed, which keeps the walk from looping; the
                // trailing "/" marks a folder in the report.
                if (e.isSymLink()) {
                    leaveOut(rel + u'/', QStringLiteral("a link to a folder"));
                    continue;
                }
                // An excluded folder is still entered when a listed path lies inside it, and each
                // entry beneath it is then judged again on its own.
                if (QString why = exclusion(rel, true); !why.isEmpty() && !listedBelow(rel)) {
                    leaveOut(rel + u'/', why);
                    continue;
                }
                walk(rel);
                continue;
            }
            // A file's exclusion is overridden only by a listing of exactly this path, compared
            // case-folded.
            if (QString why = exclusion(rel, false); !why.isEmpty() && !listed_.contains(rel.toCaseFolded())) {
                leaveOut(rel, why);
                continue;
            }
            struct stat st {};
            // stat follows links, so a link whose target is gone fails here.
            if (::stat(QFile::encodeName(e.absoluteFilePath()).constData(), &st) != 0) {
                leaveOut(rel, QStringLiteral("a link to nothing"));
                continue;
            }
            // Checked after the exclusions, so an excluded FIFO is reported by its exclusion
            // reason instead.
            if (!S_ISREG(st.st_mode)) {
                // Reading a FIFO or a device could block or never end.
                leaveOut(rel, fileTypeName(st.st_mode));
                continue;
            }
            if ((outputExists_ && st.st_dev == outputDevice_ && st.st_ino == outputInode_) ||
                e.absoluteFilePath() == outputPath_) {
                leaveOut(rel, QStringLiteral("the output file"));
                continue;
            }
            SourceFile sf;
            sf.absolutePath = e.absoluteFilePath();
            sf.relativePath = rel;
            sf.size = st.st_size;
            files.append(sf);
        }
    }

private:
    // The built-in rules judge only the last part of the path; the [exclude] patterns see the
    // whole relative path, and the report names the pattern that matched.
    QString exclusion(const QString& rel, bool folder) const
    {
        const QString why = defaultExclusion(rel.section(u'/', -1), folder);
        if (!why.isEmpty())
            return why;
        const QString pattern = exclude_.match(rel);
        return pattern.isEmpty() ? QString() : QStringLiteral("pack.ini [exclude] %1").arg(pattern);
    }
    // A file named in [names] or [kinds] is packed even where the packer
    // would leave it out by itself (an unpacked ".profile" member packs again).
    bool listedBelow(const QString& relFolder) const
    {
        // The "/" keeps folder "ab" from claiming a listed "abc/x".
        const QString prefix = relFolder.toCaseFolded() + u'/';
        for (const QString& path : listed_)
            if (path.startsWith(prefix))
                return true;
        return false;
    }
    void leaveOut(const QString& rel, const QString& why) { report_.leftOut.append({rel, why}); }

    const QDir& root_;
    ExcludePatterns exclude_;
    PackReport& report_;
    QSet<QString> listed_;
    QString outputPath_;
    bool outputExists_ = false;
    dev_t outputDevice_ = 0;
    ino_t outputInode_ = 0;
};

// A safe relative path for a member name, for unpacking.
QString relativePathFor(const QString& memberName)
{
    if (memberName.startsWith(kEmbeddedPrefix, Qt::CaseInsensitive)) {
        const QString file = memberName.mid(kEmbeddedPrefix.size());
        if (!file.isEmpty() && !file.contains(u'\\') && !file.contains(u'/') && file != QLatin1String(".") &&
            file != QLatin1String(".."))
            return QStringLiteral("embedded/") + file;
    }
    QStringList parts;
    for (QString part : PathResolver::splitParts(memberName)) {
        for (QChar& c : part)
            if (c == u':' || c.unicode() < 32)
                c = u'_';
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            part = QStringLiteral("_");
        parts.append(part);
    }
    if (parts.isEmpty())
        parts.append(QStringLiteral("_"));
    return parts.join(u'/');
}

}  // namespace

// The description kind needs the whole path to be RUNTIME.PUB, in any case, so only a file at the
// top qualifies; other kinds come from the extension, and 0 means the extension tells none.
int kindForFile(const QString& rel)
{
    if (rel.compare(kDescription, Qt::CaseInsensitive) == 0)
        return KindDescription;
    if (isImageExtension(PathResolver::extensionPart(rel)))
        return KindImage;
    if (extensionIn(rel, {".ttf", ".otf", ".ttc", ".fon", ".fnt"}))
        return KindFont;
    if (extensionIn(rel, {".wav", ".mid", ".midi", ".rmi", ".mp3", ".wma", ".ogg", ".au", ".aif", ".aiff"}))
        return KindSound;
    return 0;
}

// Files of these types are passed to addMember with compression off, since they are already
// compressed.
bool isCompressedFormat(const QString& rel)
{
    return extensionIn(rel,
                       {".png", ".jpg", ".jpeg", ".jpe", ".gif", ".mp3",  ".ogg",  ".wma",  ".wmv",  ".mp4", ".m4a",
                        ".m4v", ".mpg", ".mpeg", ".avi", ".mov", ".webm", ".mkv",  ".flac", ".swf",  ".zip", ".gz",
                        ".bz2", ".xz",  ".7z",   ".rar", ".cab", ".jar",  ".docx", ".xlsx", ".pptx", ".odt", ".pdf"});
}

// "embedded/x/y.png" becomes the embedded prefix plus "y.png", with its folders dropped;
// "runtime.pub" becomes "RUNTIME.PUB"; "img/a.png" becomes "img\a.png".
QString defaultMemberName(const QString& relativePath)
{
    const QString rel = normalizeRelativePath(relativePath);
    if (rel.startsWith(QLatin1String("embedded/"), Qt::CaseInsensitive))
        return kEmbeddedPrefix + PathResolver::fileNamePart(rel);
    if (rel.compare(kDescription, Qt::CaseInsensitive) == 0)
        return kDescription;
    QString name = rel;
    name.replace(u'/', u'\\');
    return name;
}

// Text that is not valid UTF-8 is read as Windows-1252. CRLF is turned into LF before every LF
// becomes CRLF, so existing CRLF endings do not become CR CR LF.
bool encodeDescription(const QByteArray& source, QByteArray& stored, QString* error)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(source);
    if (utf8.hasError())
        text = CodePage::windows1252().decode(source);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\n', QLatin1String("\r\n"));
    bool lossless = true;
    stored = CodePage::windows1252().encode(text, &lossless);
    // The whole text is encoded first; lines are encoded again one by one only to name the first
    // one that fails, counting from 1.
    if (!lossless) {
        // Name the first line that Windows-1252 cannot hold.
        const QStringList lines = text.split(QLatin1String("\r\n"));
        for (int i = 0; i < lines.size(); ++i) {
            bool ok = true;
            CodePage::windows1252().encode(lines[i], &ok);
            if (!ok)
                return fail(
                    error,
                    QStringLiteral("RUNTIME.PUB line %1 has characters that Windows-1252 cannot hold").arg(i + 1));
        }
    }
    return true;
}

// The reverse of encodeDescription, except that the CRLF line ends are kept.
QByteArray decodeDescription(const QByteArray& stored)
{
    return CodePage::windows1252().decode(stored).toUtf8();
}

// `name` is one part of a path. Version-control folders are tested first, and only with exact
// case, so ".git" reports as version control, not as hidden, while "cvs" is let through.
QString defaultExclusion(const QString& name, bool isFolder)
{
    static const char* const kVersionControl[] = {".git", ".svn", ".hg", "CVS"};
    if (isFolder)
        for (const char* vcs : kVersionControl)
            if (name == QLatin1String(vcs))
                return QStringLiteral("a version-control folder");
    // A leading dot leaves out files and folders alike; a trailing "~" leaves out only files.
    if (name.startsWith(u'.'))
        return isFolder ? QStringLiteral("a hidden folder") : QStringLiteral("a hidden file");
    if (!isFolder && name.endsWith(u'~'))
        return QStringLiteral("an editor's backup");
    return QString();
}

// stat follows links, so a link to a regular file passes; a folder gets the system's text for
// EISDIR.
bool checkRegularFile(const QString& path, QString* error)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return fail(error, about(path, QStringLiteral("cannot read: ") + systemReason(errno)));
    if (S_ISDIR(st.st_mode))
        return fail(error, about(path, QStringLiteral("cannot read: ") + systemReason(EISDIR)));
    if (!S_ISREG(st.st_mode))
        return fail(error, about(path, QStringLiteral("cannot read: %1, not a file").arg(fileTypeName(st.st_mode))));
    return true;
}

// A runtime must be a regular file that starts with the four ELF magic bytes, that this process
// may execute, and that does not already open as a container.
bool checkRuntime(const QString& path, QString* error)
{
    if (!checkRegularFile(path, error))
        return false;
    const QByteArray bytes = QFile::encodeName(path);
    const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, about(path, QStringLiteral("cannot read: ") + systemReason(errno)));
    char magic[4] = {};
    const ssize_t n = ::read(fd, magic, sizeof magic);
    ::close(fd);
    if (n != 4 ||
        std::memcmp(magic,
                    "\x7F"
                    "ELF",
                    4) != 0)
        return fail(error, about(path, QStringLiteral("not a runtime: not an ELF program")));
    if (::access(bytes.constData(), X_OK) != 0)
        return fail(error, about(path, QStringLiteral("not a runtime: not executable")));
    // A publication made earlier: its runtime would run its own publication,
    // never the one appended after it. Refused rather than cut back, since
    // the runtime's end cannot be told for sure from the appended container.
    ContainerLibrary lib;
    if (lib.open(path) == lib_code::Ok)
        return fail(error,
                    about(path,
                          QStringLiteral("not a plain runtime: a publication is appended to it already "
                                         "(give the runtime itself, build/bin/tavrin)")));
    return true;
}

// The report goes to the caller's struct when one is given, and otherwise to a local that is
// dropped. Steps run in order: read pack.ini, check the runtime, walk, name, apply pack.ini,
// check, sort, write, commit.
bool packFolder(const PackOptions& o, QString* error, const Progress& progress, PackReport* reportOut)
{
    PackReport ownReport;
    PackReport& report = reportOut ? *reportOut : ownReport;
    const QFileInfo srcInfo(o.sourceDir);
    if (!srcInfo.exists())
        return fail(error, about(o.sourceDir, QStringLiteral("cannot read: ") + systemReason(ENOENT)));
    if (!srcInfo.isDir())
        return fail(error, about(o.sourceDir, QStringLiteral("not a folder")));
    const QDir src(srcInfo.absoluteFilePath());
    // Built from sourceDir as the caller gave it, so messages show the path they typed, while
    // `src` is absolute.
    const QString iniPath = QDir(o.sourceDir).filePath(kPackIni);

    PackIni ini;
    // pack.ini is optional; without it every file gets default names and kinds and nothing but the
    // built-in rules leaves files out.
    if (QFile f(src.filePath(kPackIni)); f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return fail(error, about(iniPath, QStringLiteral("cannot read: ") + f.errorString()));
        QString why;
        if (!parsePackIni(QString::fromUtf8(f.readAll()), ini, &why))
            return fail(error, about(iniPath, why));
    }
    // The runtime is checked before the walk so that a bad one fails before any work; names-only
    // output carries no program.
    if (o.executable && !o.namesOnly && !checkRuntime(o.runtimePath, error))
        return false;

    // With names only, no output path is given, so no file is left out as "the output file".
    SourceWalk walk(src, ini, o.namesOnly ? QString() : o.output, report);
    walk.walk(QString());
    QList<SourceFile> files = walk.files;
    QString descriptionRel;
    // Only a file at the top can equal RUNTIME.PUB, so two of them mean names differing only in
    // case on a case-sensitive file system.
    for (SourceFile& sf : files) {
        if (sf.relativePath.compare(kDescription, Qt::CaseInsensitive) == 0) {
            if (!descriptionRel.isEmpty())
                return fail(
                    error,
                    about(o.sourceDir,
                          QStringLiteral("two description files, %1 and %2").arg(descriptionRel, sf.relativePath)));
            descriptionRel = sf.relativePath;
        }
        sf.memberName = defaultMemberName(sf.relativePath);
        sf.kind = kindForFile(sf.relativePath);
    }
    if (descriptionRel.isEmpty())
        return fail(error, about(o.sourceDir, QStringLiteral("no RUNTIME.PUB in the folder")));
    report.descriptionPath = QDir(o.sourceDir).filePath(descriptionRel);

    // Keyed by the path exactly as found, so the [names] and [kinds] lookups below match case
    // exactly.
    QHash<QString, int> byPath;
    for (int i = 0; i < files.size(); ++i)
        byPath.insert(files[i].relativePath, i);
    // A path listed twice in [names] takes the later entry's name and position.
    for (int i = 0; i < ini.names.size(); ++i) {
        auto f = byPath.constFind(ini.names[i].first);
        if (f == byPath.constEnd())
            return fail(
                error,
                about(iniPath, QStringLiteral("[names] lists %1, which is not in the folder").arg(ini.names[i].first)));
        files[*f].memberName = ini.names[i].second;
        files[*f].order = i;
    }
    for (const auto& [path, kind] : ini.kinds) {
        auto f = byPath.constFind(path);
        if (f == byPath.constEnd())
            return fail(error,
                        about(iniPath, QStringLiteral("[kinds] lists %1, which is not in the folder").arg(path)));
        files[*f].kind = kind;
    }

    // The description first read as the runtime will, on a container of
    // names only (quick whatever the media weigh).
    if (o.check && !o.namesOnly) {
        QString why;
        const CheckReport found = checkSourceFolder(o.sourceDir, &why);
        if (!found.readable)
            return fail(error, why);
        report.warnings = found.problemLines();
        // With strict set, any warning stops the run before the output is opened.
        if (o.strict && !report.warnings.isEmpty())
            return fail(error,
                        about(report.descriptionPath,
                              QStringLiteral("%1 problem%2 found by the check; nothing written (--strict)")
                                  .arg(found.problemCount())
                                  .arg(found.problemCount() == 1 ? "" : "s")));
    }

    // Sorted by path, so a container is the same every time; members that
    // share a name keep the order [names] gives them (the later one wins).
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.relativePath < b.relativePath; });
    // Members whose names fold to the same text are grouped. In each group the files keep the
    // group's sorted slots but are rearranged by [names] position: if the files at slots 3 and 7
    // have orders 1 and 0, slot 3 gets the order-0 file. Unlisted files (-1) come first, and
    // stable_sort keeps them in path order.
    QHash<QString, QList<int>> byName;
    for (int i = 0; i < files.size(); ++i)
        byName[files[i].memberName.toCaseFolded()].append(i);
    QList<SourceFile> ordered = files;
    for (const QList<int>& positions : std::as_const(byName)) {
        if (positions.size() < 2)
            continue;
        QList<SourceFile> group;
        for (int s : positions)
            group.append(files[s]);
        std::stable_sort(group.begin(), group.end(),
                         [](const SourceFile& a, const SourceFile& b) { return a.order < b.order; });
        for (int i = 0; i < positions.size(); ++i)
            ordered[positions[i]] = group[i];
    }

    AtomicFileOptions outOptions;
    // Execute bits only for a file that starts with the runtime; names-only output is not synced.
    outOptions.mode = outputMode(o.executable);
    outOptions.sync = !o.namesOnly;
    AtomicFile out(o.output, outOptions);
    auto writeFailed = [&]() {
        return fail(error, about(o.output, QStringLiteral("cannot write: ") + out.errorString()));
    };
    // Tells a failure on the target itself ("cannot write") from one on the temporary file
    // ("cannot create").
    if (!out.open())
        return fail(error,
                    about(o.output,
                          (out.failedStep() == AtomicFile::Step::Target ? QStringLiteral("cannot write: ")
                                                                        : QStringLiteral("cannot create: ")) +
                              out.errorString()));
    // With names only, no content is read, so the total stays 0.
    qint64 total = 0;
    for (const SourceFile& sf : ordered)
        total += o.namesOnly ? 0 : sf.size;
    qint64 done = 0;
    // The whole runtime is written first, and the container is written after it in the same file.
    if (o.executable && !o.namesOnly) {
        QFile runtime(o.runtimePath);
        if (!runtime.open(QIODevice::ReadOnly))
            return fail(error, about(o.runtimePath, QStringLiteral("cannot read: ") + runtime.errorString()));
        const QByteArray program = runtime.readAll();
        if (runtime.error() != QFile::NoError)
            return fail(error, about(o.runtimePath, QStringLiteral("cannot read: ") + runtime.errorString()));
        if (!out.write(program))
            return writeFailed();
    }
    ContainerWriter writer(out.file());
    for (const SourceFile& sf : ordered) {
        if (progress)
            progress(done, total, sf.memberName);
        LibRec meta;
        meta.name = sf.memberName;
        meta.kind = static_cast<quint8>(sf.kind);
        // Image size and alpha are read only for members whose final kind, after [kinds], is an
        // image.
        if (meta.kind == KindImage) {
            const ImageInfo info = readImageInfo(sf.absolutePath);
            meta.imageWidth = info.width;
            meta.imageHeight = info.height;
            meta.hasAlpha = info.hasAlpha;
        }
        const QString shown = QDir(o.sourceDir).filePath(sf.relativePath);
        QFile f(sf.absolutePath);
        if (!f.open(QIODevice::ReadOnly))
            return fail(error, about(shown, QStringLiteral("cannot read: ") + f.errorString()));
        bool ok;
        // The description is read whole and re-encoded, then stored with compression on, including
        // in names-only output.
        if (sf.relativePath == descriptionRel) {
            QByteArray stored;
            const QByteArray text = f.readAll();
            if (f.error() != QFile::NoError)
                return fail(error, about(shown, QStringLiteral("cannot read: ") + f.errorString()));
            QString why;
            if (!encodeDescription(text, stored, &why))
                return fail(error, about(shown, why));
            ok = writer.addMember(meta, stored, true);
        } else if (o.namesOnly) {
            ok = writer.addMember(meta, QByteArray(), false);
        } else {
            // done is clamped for display because a file can grow after the walk measured it.
            CountingReader counted(f, [&](qint64 n) {
                done += n;
                if (progress)
                    progress(std::min(done, total), total, sf.memberName);
            });
            ok = writer.addMember(meta, counted, !isCompressedFormat(sf.relativePath));
        }
        // An error on the output file is reported first, then a read error on the source, and only
        // then the writer's own message.
        if (!ok) {
            if (out.file().error() != QFileDevice::NoError) {
                out.noteFileError();
                return writeFailed();
            }
            if (f.error() != QFile::NoError)
                return fail(error, about(shown, QStringLiteral("cannot read: ") + f.errorString()));
            return fail(error, about(o.output, writer.error()));
        }
    }
    // The header comes from pack.ini's [library] section, or its defaults when there was no
    // pack.ini.
    if (!writer.finish(ini.header)) {
        if (out.file().error() != QFileDevice::NoError) {
            out.noteFileError();
            return writeFailed();
        }
        return fail(error, about(o.output, writer.error()));
    }
    // Nothing reaches the output path before this commit, including on the failures above.
    if (!out.commit())
        return writeFailed();
    if (progress)
        progress(total, total, QString());
    return true;
}

namespace {
// A container with a .pkg suffix that does not open as asked is tried in package form; when that
// fails too, the message gives the first attempt's reason.
bool openForReading(ContainerLibrary& lib, const QString& container, bool packageForm, QString* error)
{
    if (!checkRegularFile(container, error))
        return false;
    OpenOptions opt;
    opt.forSwitch = packageForm;
    if (lib.open(container, opt) != lib_code::Ok) {
        // A package for a publication switch has no run-mode fields; try
        // that form for a .pkg that does not read the other way.
        if (!packageForm && QFileInfo(container).suffix().compare(QLatin1String("pkg"), Qt::CaseInsensitive) == 0) {
            const QString first = lib.lastOpenError();
            opt.forSwitch = true;
            if (lib.open(container, opt) == lib_code::Ok)
                return true;
            return fail(error, about(container, QStringLiteral("not a container: ") + first));
        }
        return fail(error, about(container, QStringLiteral("not a container: ") + lib.lastOpenError()));
    }
    return true;
}
}  // namespace

// The header lines come from writePackIni with section headers dropped and "key=value" shown as
// "key: value"; section(u'=', 1) keeps any later "=" in the value. Images also get their size and
// an alpha mark.
bool listContainer(const QString& container, bool packageForm, QTextStream& out, QString* error)
{
    ContainerLibrary lib;
    if (!openForReading(lib, container, packageForm, error))
        return false;
    const LibraryHeader& h = lib.header();
    PackIni ini;
    ini.header = h;
    out << "Container: " << container << "\n";
    out << "Form: " << (h.packageForm ? "package" : "publication") << "\n";
    const QString headerText = writePackIni(ini);
    for (const QString& line : headerText.split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(u'['))
            out << line.section(u'=', 0, 0) << ": " << line.section(u'=', 1) << "\n";
    out << "Members: " << lib.members().size() << "\n";
    out << "Name\tKind\tStored\tUnpacked\n";
    for (const LibRec& m : lib.members()) {
        out << m.name << '\t' << m.kind << '\t' << m.storedSize << '\t' << m.contentSize();
        if (m.kind == KindImage)
            out << '\t' << m.imageWidth << 'x' << m.imageHeight << (m.hasAlpha ? " alpha" : "");
        out << '\n';
    }
    return true;
}

// Refuses an existing folder that holds anything, hidden entries included, so no old file is
// overwritten or mixed in.
bool unpackContainer(const QString& container, const QString& outputDir, bool packageForm, QString* error,
                     const Progress& progress)
{
    ContainerLibrary lib;
    if (!openForReading(lib, container, packageForm, error))
        return false;
    QDir dir(outputDir);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return fail(error, about(outputDir, QStringLiteral("not empty; unpack into a new folder")));
    if (const int e = makeFolders(outputDir))
        return fail(error, about(outputDir, QStringLiteral("cannot create: ") + systemReason(e)));
    dir.setPath(QFileInfo(outputDir).absoluteFilePath());

    PackIni ini;
    ini.header = lib.header();
    // Starting with pack.ini makes a member of that name get a numbered name, so it cannot take
    // the place of the pack.ini written at the end.
    QSet<QString> used = {kPackIni.toCaseFolded()};
    QSet<QString> folders;  // relative paths that became folders
    const QList<LibRec> members = lib.members();
    for (int i = 0; i < members.size(); ++i) {
        const LibRec& m = members[i];
        if (progress)
            progress(i + 1, int(members.size()), m.name);
        const bool isDescription = m.name.compare(kDescription, Qt::CaseInsensitive) == 0;
        // The description always lands at the top as RUNTIME.PUB, whatever case its member name
        // has.
        QString rel = isDescription ? kDescription : relativePathFor(m.name);
        // Two members must not land on one file, nor a file where a folder is
        // (or the reverse); such a member gets a numbered name.
        auto clashes = [&](const QString& r) {
            if (used.contains(r.toCaseFolded()) || folders.contains(r.toCaseFolded()))
                return true;
            QString prefix = r;
            while (prefix.contains(u'/')) {
                prefix = prefix.section(u'/', 0, -2);
                if (used.contains(prefix.toCaseFolded()))
                    return true;
            }
            return false;
        };
        // The number goes before the extension: "img/a.png" becomes "img/a~2.png", then
        // "img/a~3.png" and so on until one is free.
        if (clashes(rel)) {
            const QString ext = PathResolver::extensionPart(rel);
            const QString stem = rel.left(rel.size() - ext.size());
            for (int n = 2; clashes(rel); ++n)
                rel = QStringLiteral("%1~%2%3").arg(stem).arg(n).arg(ext);
        }
        used.insert(rel.toCaseFolded());
        for (QString prefix = rel; prefix.contains(u'/');) {
            prefix = prefix.section(u'/', 0, -2);
            folders.insert(prefix.toCaseFolded());
        }
        // Members sharing a name are always listed in [names], in container order, which gives
        // them their order back on the next pack.
        const bool duplicate = std::count_if(members.begin(), members.end(), [&m](const LibRec& o) {
                                   return o.name.compare(m.name, Qt::CaseInsensitive) == 0;
                               }) > 1;
        // Named in [names] also when the packer would leave the file out by
        // itself (".profile", "notes~"), so that it packs again.
        bool leftOutByDefault = false;
        // Every part but the last is judged as a folder, so a file inside ".config" is listed as
        // well.
        for (const QString& part : rel.split(u'/'))
            leftOutByDefault = leftOutByDefault || !defaultExclusion(part, part != rel.section(u'/', -1)).isEmpty();
        // A pack.ini entry is needed when the default name of the path would differ, as after
        // renumbering or a ":" replaced by "_".
        if (defaultMemberName(rel) != m.name || duplicate || leftOutByDefault)
            ini.names.append({rel, m.name});
        if (kindForFile(rel) != m.kind)
            ini.kinds.append({rel, m.kind});

        const QString target = QDir(outputDir).filePath(rel);
        // Folders are created before each member, since a member's parents may not exist yet.
        if (const int e = makeFolders(QFileInfo(dir.filePath(rel)).absolutePath()))
            return fail(error, about(QFileInfo(target).path(), QStringLiteral("cannot create: ") + systemReason(e)));
        AtomicFileOptions options;
        options.sync = false;  // a folder of many files; the run can be repeated
        AtomicFile out(dir.filePath(rel), options);
        if (!out.open())
            return fail(error, about(target, QStringLiteral("cannot create: ") + out.errorString()));
        bool ok;
        if (isDescription) {
            QByteArray data;
            // The description is gathered whole, since it is decoded from Windows-1252 to UTF-8
            // before it is written.
            ok = lib.copyMember(m, [&data](const char* d, qint64 n) {
                data.append(d, n);
                return true;
            });
            ok = ok && out.write(decodeDescription(data));
        } else {
            ok = lib.copyMember(m, [&out](const char* d, qint64 n) { return out.write(QByteArrayView(d, n)); });
        }
        // Checked before `ok` because a failed write also makes copyMember fail, and that failure
        // belongs to the target, not to the container.
        if (out.failedStep() != AtomicFile::Step::None)
            return fail(error, about(target, QStringLiteral("cannot write: ") + out.errorString()));
        if (!ok)
            return fail(
                error,
                about(container, QStringLiteral("member \"%1\" cannot be read: the container is damaged").arg(m.name)));
        if (!out.commit())
            return fail(error, about(target, QStringLiteral("cannot write: ") + out.errorString()));
    }
    // pack.ini goes last, once the names and kinds of every member are known.
    const QString iniTarget = QDir(outputDir).filePath(kPackIni);
    AtomicFileOptions options;
    options.sync = false;
    QString why;
    if (writeFileAtomic(dir.filePath(kPackIni), writePackIni(ini).toUtf8(), options, &why) != 0)
        return fail(error, about(iniTarget, QStringLiteral("cannot write: ") + why));
    return true;
}

}  // namespace tavrin::pack
