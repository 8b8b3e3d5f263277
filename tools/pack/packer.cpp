#include "tools/pack/packer.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringDecoder>

#include <algorithm>

#include <unistd.h>
#include <sys/stat.h>

#include "imaging/image_info.h"
#include "platform/code_page.h"
#include "platform/path_resolver.h"
#include "startup/container_library.h"
#include "startup/container_writer.h"
#include "tools/pack/pack_ini.h"

namespace tavrin::pack {
namespace {

const QString kDescription = QStringLiteral("RUNTIME.PUB");
const QString kPackIni = QStringLiteral("pack.ini");
const QString kEmbeddedPrefix = QStringLiteral("embedded:\\\\\\");

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

bool extensionIn(const QString& path, std::initializer_list<const char*> list)
{
    const QString ext = PathResolver::extensionPart(path);
    for (const char* e : list)
        if (ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A file written to a temporary name and moved into place, so a failed run
// never leaves a partial file or destroys an existing one.
class AtomicOutput {
public:
    explicit AtomicOutput(const QString& target) : target_(QFileInfo(target).absoluteFilePath())
    {
        QByteArray tmpl = QFile::encodeName(target_) + ".part-XXXXXX";
        const int fd = ::mkstemp(tmpl.data());
        if (fd < 0)
            return;
        tmp_ = QFile::decodeName(tmpl);
        if (!file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle))
            ::close(fd);
    }
    ~AtomicOutput()
    {
        if (!committed_ && !tmp_.isEmpty())
            QFile::remove(tmp_);
    }
    bool ok() const { return file_.isOpen(); }
    QFile& file() { return file_; }
    bool commit(bool executable)
    {
        if (!file_.flush())
            return false;
        ::fchmod(file_.handle(), executable ? 0755 : 0644);
        file_.close();
        if (::rename(QFile::encodeName(tmp_).constData(), QFile::encodeName(target_).constData()) != 0)
            return false;
        committed_ = true;
        return true;
    }

private:
    QString target_;
    QString tmp_;
    QFile file_;
    bool committed_ = false;
};

struct SourceFile {
    QString relativePath;  // "/" separated
    QString absolutePath;
    QString memberName;
    int kind = 0;
    int order = -1;  // position in [names] when listed there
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

bool isCompressedFormat(const QString& rel)
{
    return extensionIn(rel,
                       {".png", ".jpg", ".jpeg", ".jpe", ".gif", ".mp3",  ".ogg",  ".wma",  ".wmv",  ".mp4", ".m4a",
                        ".m4v", ".mpg", ".mpeg", ".avi", ".mov", ".webm", ".mkv",  ".flac", ".swf",  ".zip", ".gz",
                        ".bz2", ".xz",  ".7z",   ".rar", ".cab", ".jar",  ".docx", ".xlsx", ".pptx", ".odt", ".pdf"});
}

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

QByteArray decodeDescription(const QByteArray& stored)
{
    return CodePage::windows1252().decode(stored).toUtf8();
}

bool packFolder(const PackOptions& o, QString* error, const Progress& progress)
{
    const QFileInfo srcInfo(o.sourceDir);
    if (!srcInfo.isDir())
        return fail(error, QStringLiteral("%1 is not a folder").arg(o.sourceDir));
    const QDir src(srcInfo.absoluteFilePath());

    PackIni ini;
    if (QFile f(src.filePath(kPackIni)); f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("cannot read pack.ini"));
        if (!parsePackIni(QString::fromUtf8(f.readAll()), ini, error))
            return false;
    }

    QList<SourceFile> files;
    bool haveDescription = false;
    QDirIterator it(src.absolutePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString abs = it.next();
        SourceFile sf;
        sf.absolutePath = abs;
        sf.relativePath = src.relativeFilePath(abs);
        if (sf.relativePath.compare(kPackIni, Qt::CaseInsensitive) == 0)
            continue;
        if (sf.relativePath.compare(kDescription, Qt::CaseInsensitive) == 0) {
            if (haveDescription)
                return fail(error, QStringLiteral("two description files in %1").arg(o.sourceDir));
            haveDescription = true;
        }
        sf.memberName = defaultMemberName(sf.relativePath);
        sf.kind = kindForFile(sf.relativePath);
        files.append(sf);
    }
    if (!haveDescription)
        return fail(error, QStringLiteral("%1 has no RUNTIME.PUB").arg(o.sourceDir));

    QHash<QString, int> byPath;
    for (int i = 0; i < files.size(); ++i)
        byPath.insert(files[i].relativePath, i);
    for (int i = 0; i < ini.names.size(); ++i) {
        auto f = byPath.constFind(ini.names[i].first);
        if (f == byPath.constEnd())
            return fail(
                error, QStringLiteral("pack.ini [names] lists %1, which is not in the folder").arg(ini.names[i].first));
        files[*f].memberName = ini.names[i].second;
        files[*f].order = i;
    }
    for (const auto& [path, kind] : ini.kinds) {
        auto f = byPath.constFind(path);
        if (f == byPath.constEnd())
            return fail(error, QStringLiteral("pack.ini [kinds] lists %1, which is not in the folder").arg(path));
        files[*f].kind = kind;
    }

    // Sorted by path, so a container is the same every time; members that
    // share a name keep the order [names] gives them (the later one wins).
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.relativePath < b.relativePath; });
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

    AtomicOutput out(o.output);
    if (!out.ok())
        return fail(error, QStringLiteral("cannot create %1").arg(o.output));
    if (o.executable) {
        QFile runtime(o.runtimePath);
        if (!runtime.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("cannot read the runtime %1").arg(o.runtimePath));
        if (!out.file().write(runtime.readAll()) || runtime.error() != QFile::NoError)
            return fail(error, QStringLiteral("cannot copy the runtime"));
    }
    ContainerWriter writer(out.file());
    for (int i = 0; i < ordered.size(); ++i) {
        const SourceFile& sf = ordered[i];
        if (progress)
            progress(i + 1, int(ordered.size()), sf.memberName);
        LibRec meta;
        meta.name = sf.memberName;
        meta.kind = static_cast<quint8>(sf.kind);
        if (meta.kind == KindImage) {
            const ImageInfo info = readImageInfo(sf.absolutePath);
            meta.imageWidth = info.width;
            meta.imageHeight = info.height;
            meta.hasAlpha = info.hasAlpha;
        }
        bool ok;
        if (sf.relativePath.compare(kDescription, Qt::CaseInsensitive) == 0) {
            QFile f(sf.absolutePath);
            if (!f.open(QIODevice::ReadOnly))
                return fail(error, QStringLiteral("cannot read %1").arg(sf.relativePath));
            QByteArray stored;
            if (!encodeDescription(f.readAll(), stored, error))
                return false;
            ok = writer.addMember(meta, stored, true);
        } else {
            QFile f(sf.absolutePath);
            if (!f.open(QIODevice::ReadOnly))
                return fail(error, QStringLiteral("cannot read %1").arg(sf.relativePath));
            ok = writer.addMember(meta, f, !isCompressedFormat(sf.relativePath));
        }
        if (!ok)
            return fail(error, writer.error());
    }
    if (!writer.finish(ini.header))
        return fail(error, writer.error());
    if (!out.commit(o.executable))
        return fail(error, QStringLiteral("cannot write %1").arg(o.output));
    return true;
}

namespace {
bool openForReading(ContainerLibrary& lib, const QString& container, bool packageForm, QString* error)
{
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
            return fail(error, QStringLiteral("%1: %2").arg(container, first));
        }
        return fail(error, QStringLiteral("%1: %2").arg(container, lib.lastOpenError()));
    }
    return true;
}
}  // namespace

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

bool unpackContainer(const QString& container, const QString& outputDir, bool packageForm, QString* error,
                     const Progress& progress)
{
    ContainerLibrary lib;
    if (!openForReading(lib, container, packageForm, error))
        return false;
    QDir dir(outputDir);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return fail(error, QStringLiteral("%1 is not empty; unpack into a new folder").arg(outputDir));
    if (!QDir().mkpath(outputDir))
        return fail(error, QStringLiteral("cannot create %1").arg(outputDir));
    dir.setPath(QFileInfo(outputDir).absoluteFilePath());

    PackIni ini;
    ini.header = lib.header();
    QSet<QString> used = {kPackIni.toCaseFolded()};
    QSet<QString> folders;  // relative paths that became folders
    const QList<LibRec> members = lib.members();
    for (int i = 0; i < members.size(); ++i) {
        const LibRec& m = members[i];
        if (progress)
            progress(i + 1, int(members.size()), m.name);
        const bool isDescription = m.name.compare(kDescription, Qt::CaseInsensitive) == 0;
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
        const bool duplicate = std::count_if(members.begin(), members.end(), [&m](const LibRec& o) {
                                   return o.name.compare(m.name, Qt::CaseInsensitive) == 0;
                               }) > 1;
        if (defaultMemberName(rel) != m.name || duplicate)
            ini.names.append({rel, m.name});
        if (kindForFile(rel) != m.kind)
            ini.kinds.append({rel, m.kind});

        const QString target = dir.filePath(rel);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return fail(error, QStringLiteral("cannot create the folder for %1").arg(rel));
        AtomicOutput out(target);
        if (!out.ok())
            return fail(error, QStringLiteral("cannot create %1").arg(target));
        bool ok;
        if (isDescription) {
            MemoryResult r;
            r.code = 2;
            QByteArray data;
            ok = lib.copyMember(m, [&data](const char* d, qint64 n) {
                data.append(d, n);
                return true;
            });
            ok = ok && out.file().write(decodeDescription(data)) >= 0;
        } else {
            ok = lib.copyMember(m, out.file());
        }
        if (!ok || !out.commit(false))
            return fail(error, QStringLiteral("member \"%1\" cannot be read: the container is damaged").arg(m.name));
    }
    AtomicOutput iniOut(dir.filePath(kPackIni));
    if (!iniOut.ok() || iniOut.file().write(writePackIni(ini).toUtf8()) < 0 || !iniOut.commit(false))
        return fail(error, QStringLiteral("cannot write pack.ini"));
    return true;
}

}  // namespace tavrin::pack
