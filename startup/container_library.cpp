#include "startup/container_library.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/file_errors.h"
#include "startup/container_directory.h"
#include "startup/zlib_stream.h"

namespace tavrin {
namespace {

constexpr qint64 kCopyChunk = 256 * 1024;
// Members up to this size are read from the mapped file in one piece.
constexpr qint64 kMappedMemberCap = 64LL * 1024 * 1024;
constexpr int kMaxUniqueAttempts = 1000;
// The search for a file in the publication's folder tree stops here, so a
// huge or looping tree cannot hang the runtime.
constexpr int kMaxSearchDepth = 32;
constexpr int kMaxSearchEntries = 200000;

bool validFileName(const QString& n)
{
    return !n.isEmpty() && n != QLatin1String(".") && n != QLatin1String("..") && !n.contains(QChar(0));
}

// True when `path` is a regular file of the current user (not a link).
bool isOurFile(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_uid == ::getuid();
}

bool entryExists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString searchTree(const QString& folder, const QString& fileName, int depth, int& budget)
{
    if (depth > kMaxSearchDepth)
        return QString();
    QDir dir(folder);
    // Files first in the order the file system lists them, then subfolders.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    QList<QString> subfolders;
    for (const QFileInfo& e : entries) {
        if (--budget < 0)
            return QString();
        if (e.fileName().startsWith(u'.'))
            continue;
        if (e.isDir()) {
            if (!e.isSymLink())
                subfolders.append(e.absoluteFilePath());
            continue;
        }
        if (e.fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            return e.absoluteFilePath();
    }
    for (const QString& sub : subfolders) {
        QString hit = searchTree(sub, fileName, depth + 1, budget);
        if (!hit.isEmpty() || budget < 0)
            return hit;
    }
    return QString();
}

}  // namespace

QString libraryCodeText(int code)
{
    return fileErrorText(code);
}

ContainerLibrary::ContainerLibrary(LibraryHost* host)
    : codePage_(&CodePage::windows1252()), clock_([] { return QDateTime::currentDateTime(); })
{
    if (host)
        host_ = *host;
}

ContainerLibrary::~ContainerLibrary()
{
    if (open_ || !members_.isEmpty())
        close(true);
}

void ContainerLibrary::setCodePage(const CodePage& codePage)
{
    ownCodePage_ = std::make_unique<const CodePage>(codePage);
    codePage_ = ownCodePage_.get();
}

void ContainerLibrary::setClock(std::function<QDateTime()> clock)
{
    clock_ = std::move(clock);
}

int ContainerLibrary::open(const QString& path, OpenOptions options)
{
    if (open_)
        close(false);
    openError_.clear();
    header_ = LibraryHeader{};
    members_.clear();
    index_.clear();
    auto fail = [this](const QString& why) {
        openError_ = why;
        map_.unmap();
        file_.close();
        return lib_code::ReadError;
    };
    path_ = QFileInfo(path).absoluteFilePath();
    resolver_.setBaseFolder(QFileInfo(path_).absolutePath());
    file_.setFileName(path_);
    if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot open the file: %1").arg(file_.errorString()));
    fileSize_ = file_.size();
    if (fileSize_ < 4 + 4)
        return fail(QStringLiteral("the file is too short to hold a container"));
    // Mapped once: the trailer, the directory and every member are read from
    // memory. Where mapping fails, everything goes through the file.
    map_.map(file_.handle(), fileSize_);
    auto readAt = [this](qint64 position, char* out, qint64 count) {
        if (map_.isMapped())
            return map_.copy(position, count, out);
        return file_.seek(position) && file_.read(out, count) == count;
    };
    char raw[4];
    if (!readAt(fileSize_ - 4, raw, 4))
        return fail(QStringLiteral("cannot read the trailer"));
    const qint64 trailer = qFromLittleEndian<qint32>(raw);
    const qint64 dirPos = trailer + kTrailerBias;
    // The directory's length field and at least a zlib header must lie
    // between its position and the trailer.
    if (trailer < -kTrailerBias || dirPos + 4 + 2 > fileSize_ - 4)
        return fail(QStringLiteral("the trailer points outside the file"));
    if (!readAt(dirPos, raw, 4))
        return fail(QStringLiteral("cannot read the directory length"));
    const qint64 dirLength = qFromLittleEndian<qint32>(raw);
    const qint64 compressedRoom = fileSize_ - 4 - (dirPos + 4);
    if (dirLength <= 0 || dirLength > kMaxDirectoryLength || dirLength > compressedRoom * kMaxInflateRatio)
        return fail(QStringLiteral("the directory length %1 is not possible").arg(dirLength));
    QByteArray dir;
    bool inflatedDir = false;
    if (map_.isMapped()) {
        // The stream may stop before the trailer: only its own end counts,
        // which the streaming reader accepts too. A directory that does not
        // inflate from memory in one piece (a trailing gap the stream reader
        // would never read) is read again the streaming way below.
        dir = QByteArray(dirLength, Qt::Uninitialized);
        inflatedDir = map_.inflate(dirPos + 4, compressedRoom, dir.data(), dirLength, inflater_);
    }
    if (!inflatedDir) {
        dir.clear();
        dir.reserve(dirLength);
        if (!file_.seek(dirPos + 4))
            return fail(QStringLiteral("cannot read the directory length"));
        const InflateResult inflated =
            inflateFrom(file_, compressedRoom, dirLength, [&dir](const char* d, qint64 n) {
                dir.append(d, n);
                return true;
            });
        if (!inflated.ok)
            return fail(QStringLiteral("the directory cannot be inflated"));
    }

    const bool packageForm =
        options.forSwitch && QFileInfo(path_).suffix().compare(QLatin1String("pkg"), Qt::CaseInsensitive) == 0;
    QList<LibRec> read;
    const DirectoryReadResult parsed = readDirectory(dir, packageForm, *codePage_, header_, read);
    if (!header_.iconFile.isEmpty())
        host_->loadApplicationIcon(header_.iconFile);
    if (!options.forSwitch)
        host_->applySingleInstance(header_);
    if (header_.runMode == RunApplication && header_.changeDisplay == 1)
        host_->changeDisplayMode(header_.displayWidth, header_.displayHeight, header_.displayBits);
    // Every member must lie inside the file, and a compressed one cannot
    // claim more than zlib could produce from its bytes.
    for (const LibRec& m : read) {
        if (m.offset < 0 || m.storedSize < 0 || qint64(m.offset) + m.storedSize > fileSize_)
            return fail(QStringLiteral("member \"%1\" lies outside the file").arg(m.name));
        if (m.compressed() && qint64(m.unpackedSize) > qint64(m.storedSize) * kMaxInflateRatio + 64)
            return fail(QStringLiteral("member \"%1\" claims an impossible size").arg(m.name));
    }
    members_ = std::move(read);
    rebuildIndex();
    if (!parsed.ok)
        return fail(parsed.error);
    open_ = true;
    return lib_code::Ok;
}

namespace {
// One character folded as the index compares names: ASCII without Qt's
// tables (nearly every member name), the rest by simple case folding.
inline char16_t foldedChar(char16_t c)
{
    if (c < 128)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}
}  // namespace

// Four UTF-16 units at a time while they are ASCII: upper-case letters get
// their 0x20 bit (a lane holds 'A'..'Z' when adding 0x80-'A' sets its top
// bit and adding 0x80-'Z'-1 does not), then one multiply mixes the word in.
quint64 ContainerLibrary::FoldedHash::operator()(const QString& name) const noexcept
{
    constexpr quint64 kPrime = 1099511628211ull;
    constexpr quint64 kLanes = 0x0001000100010001ull;
    quint64 h = 14695981039346656037ull;
    const char16_t* p = reinterpret_cast<const char16_t*>(name.constData());
    qsizetype n = name.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        quint64 w;
        std::memcpy(&w, p + i, sizeof w);
        if (w & (0xFF80 * kLanes))
            break;  // not ASCII: the rest one by one
        const quint64 upper = ((w + (0x80 - 'A') * kLanes) & ~(w + (0x80 - 'Z' - 1) * kLanes)) & (0x80 * kLanes);
        w |= upper >> 2;
        h = (h ^ w) * kPrime;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ foldedChar(p[i])) * kPrime;
    return h ^ (h >> 32);
}

bool ContainerLibrary::FoldedEqual::operator()(const QString& a, const QString& b) const noexcept
{
    if (a.size() != b.size())
        return false;
    if (std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0)
        return true;  // the usual case: the name as stored
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = a.size() - 1; i >= 0; --i)  // names share long prefixes: compare from the end
        if (x[i] != y[i] && foldedChar(x[i].unicode()) != foldedChar(y[i].unicode()))
            return false;
    return true;
}

void ContainerLibrary::rebuildIndex()
{
    index_.clear();
    indexShift_ = 64;
    if (members_.isEmpty())
        return;
    // At most half full: probes stay short.
    size_t size = 16;
    while (size < size_t(members_.size()) * 2)
        size *= 2;
    index_.assign(size, IndexSlot{});
    indexShift_ = 64 - std::countr_zero(size);
    const size_t mask = size - 1;
    for (qsizetype m = 0; m < members_.size(); ++m) {
        const quint64 hash = FoldedHash{}(members_[m].name);
        for (size_t i = size_t((hash * 0x9E3779B97F4A7C15ull) >> indexShift_);; i = (i + 1) & mask) {
            IndexSlot& slot = index_[i];
            if (slot.member < 0) {
                slot = IndexSlot{hash, qint32(m)};
                break;
            }
            if (slot.hash == hash && FoldedEqual{}(members_[slot.member].name, members_[m].name)) {
                slot.member = qint32(m);  // the later member of a name wins
                break;
            }
        }
    }
}

qsizetype ContainerLibrary::findIndex(const QString& name) const
{
    if (index_.empty())
        return -1;
    const quint64 hash = FoldedHash{}(name);
    const size_t mask = index_.size() - 1;
    for (size_t i = size_t((hash * 0x9E3779B97F4A7C15ull) >> indexShift_);; i = (i + 1) & mask) {
        const IndexSlot& slot = index_[i];
        if (slot.member < 0)
            return -1;
        if (slot.hash == hash && FoldedEqual{}(members_[slot.member].name, name))
            return slot.member;
    }
}

void ContainerLibrary::close(bool deleteOnExit)
{
    map_.unmap();
    file_.close();
    open_ = false;
    bool fontRemoved = false;
    for (LibRec& m : members_) {
        if (!m.extracted)
            continue;
        const bool font = m.kind == KindFont;
        if (font) {
            host_->removeFont(m.extractedPath);
            fontRemoved = true;
        }
        if (font || (deleteOnExit && (extractOp_ & extract_op::DeleteAtEnd))) {
            QFile::remove(m.extractedPath);
            m.extracted = false;
        }
    }
    if (fontRemoved)
        host_->fontsChanged();
    members_.clear();
    index_.clear();
    indexShift_ = 64;
    privateTemp_.removeIfEmpty();
    host_->restoreDisplayMode();
}

LibRec* ContainerLibrary::findMutable(const QString& name)
{
    qsizetype found = findIndex(name);
    if (found < 0 && name.contains(u'/')) {
        QString backslashed = name;
        backslashed.replace(u'/', u'\\');
        found = findIndex(backslashed);
    }
    if (found < 0)
        return nullptr;
    LibRec* m = &members_[found];
    if (descriptionHidden_ && m->name.compare(QLatin1String("RUNTIME.PUB"), Qt::CaseInsensitive) == 0)
        return nullptr;
    return m;
}

const LibRec* ContainerLibrary::findMember(const QString& name) const
{
    return const_cast<ContainerLibrary*>(this)->findMutable(name);
}

QString ContainerLibrary::resolveMemberName(const QString& fileName) const
{
    const QString colonForm = u':' + fileName;
    for (qsizetype i = members_.size() - 1; i >= 0; --i) {
        const QString& n = members_[i].name;
        if (n.compare(colonForm, Qt::CaseInsensitive) == 0)
            return n;
        qsizetype cut = -1;
        for (qsizetype j = n.size() - 1; j >= 0; --j)
            if (n.at(j) == u'\\' || n.at(j) == u':') {
                cut = j;
                break;
            }
        if (QStringView(n).mid(cut + 1).compare(fileName, Qt::CaseInsensitive) == 0)
            return n;
    }
    return fileName;
}

void ContainerLibrary::renameMember(const LibRec* member, const QString& newName)
{
    for (LibRec& m : members_)
        if (&m == member) {
            m.name = newName;
            rebuildIndex();
            return;
        }
}

qint64 ContainerLibrary::readMemberBytes(const QString& name, qint64 position, char* buffer, qint64 count)
{
    const LibRec* m = findMember(name);
    if (!m)
        return -2;
    if (position < 0 || position >= m->storedSize || count <= 0)
        return 0;
    const qint64 n = std::min<qint64>(count, m->storedSize - position);
    if (!file_.isOpen() || !file_.seek(m->offset + position))
        return -100;
    const qint64 got = file_.read(buffer, n);
    return got == n ? got : -100;
}

bool ContainerLibrary::copyMember(const LibRec& m, const std::function<bool(const char*, qint64)>& sink)
{
    if (!file_.isOpen() || !file_.seek(m.offset))
        return false;
    if (!m.compressed()) {
        QByteArray buf(std::min<qint64>(kCopyChunk, std::max<qint64>(m.storedSize, 1)), Qt::Uninitialized);
        qint64 left = m.storedSize;
        while (left > 0) {
            const qint64 got = file_.read(buf.data(), std::min<qint64>(left, buf.size()));
            if (got <= 0 || !sink(buf.constData(), got))
                return false;
            left -= got;
        }
        return true;
    }
    return inflateFrom(file_, m.storedSize, m.unpackedSize, sink).ok;
}

bool ContainerLibrary::copyMember(const LibRec& member, QIODevice& target)
{
    return copyMember(member, [&target](const char* d, qint64 n) { return target.write(d, n) == n; });
}

MemoryResult ContainerLibrary::loadMemberToMemory(const QString& name)
{
    MemoryResult r;
    const LibRec* m = findMember(name);
    if (!m)
        return r;
    // From the mapped file: one copy, or one inflate into a buffer of the
    // member's exact size (sizes beyond the cap stream instead, so no size
    // read from the file decides a large allocation). Pages that vanished
    // because the file was truncated under us fail the read like a short one.
    if (map_.isMapped() && m->contentSize() <= kMappedMemberCap) {
        QByteArray data(m->contentSize(), Qt::Uninitialized);
        const bool ok = m->compressed()
            ? map_.inflate(m->offset, m->storedSize, data.data(), m->unpackedSize, inflater_)
            : map_.copy(m->offset, m->storedSize, data.data());
        if (!ok) {
            r.code = 2;
            return r;
        }
        r.code = 0;
        r.data = std::move(data);
        return r;
    }
    QByteArray data;
    // The size was checked against the stored bytes at open; still grow the
    // buffer as data arrives rather than trusting it for one allocation.
    data.reserve(std::min<qint64>(m->contentSize(), 64LL * 1024 * 1024));
    const bool ok = copyMember(*m, [&data](const char* d, qint64 n) {
        data.append(d, n);
        return true;
    });
    if (!ok || data.size() != m->contentSize()) {
        r.code = 2;
        return r;
    }
    r.code = 0;
    r.data = std::move(data);
    return r;
}

void ContainerLibrary::setExtraction(int extractOp, const QString& extractDirHostPath)
{
    extractOp_ = extractOp;
    extractDir_ = extractDirHostPath;
    extractionFolderChosen_ = false;
}

QString ContainerLibrary::extractionFolder()
{
    if (!extractionFolderChosen_ || !QFileInfo(extractionFolder_).isDir()) {
        extractionFolder_ = chooseExtractionFolder(extractOp_, extractDir_, publicationFolder(), privateTemp_).folder;
        extractionFolderChosen_ = true;
    }
    return extractionFolder_;
}

QString ContainerLibrary::uniqueName(const LibRec& m, int attempt) const
{
    const QDateTime now = clock_();
    const QDate d = now.date();
    const QTime t = now.time();
    const quint32 dosDate = quint32(((d.year() - 1980) & 0x7F) << 9 | d.month() << 5 | d.day());
    const quint32 dosTime = quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2);
    const quint32 number = ((dosDate << 16) | dosTime) + 1000033037u + quint32(attempt);
    QString ext = PathResolver::extensionPart(m.name);
    return QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')).toUpper() + ext;
}

bool ContainerLibrary::writeMemberAtomically(LibRec& member, const QString& target, bool noReplace, QString* error,
                                             int* code)
{
    // Written beside the target under a name nobody else can guess or plant,
    // then moved into place in one step: a short copy leaves nothing. A link
    // in the way is replaced, never followed; a device or FIFO is refused.
    AtomicFileOptions options;
    options.links = AtomicLinks::Replace;
    options.mode = 0644;  // extracted files are read by other programs of the same user
    options.noReplace = noReplace;
    options.sync = false;  // a copy the runtime can make again
    AtomicFile out(target, options);
    auto failed = [&](int failure) {
        if (error && error->isEmpty())
            *error = out.errorString();
        *code = out.error() == EEXIST && noReplace ? extract_code::Exists : failure;
        return false;
    };
    if (!out.open())
        return failed(extract_code::Failed);
    qint64 written = 0;
    const bool copied = copyMember(member, [&](const char* d, qint64 n) {
        written += n;
        return out.write(QByteArrayView(d, n));
    });
    if (!copied || written != member.contentSize()) {
        if (error && error->isEmpty())
            *error = out.failedStep() == AtomicFile::Step::None
                ? QStringLiteral("the member could not be read completely")
                : out.errorString();
        *code = extract_code::Short;
        return false;
    }
    if (!out.commit())
        return failed(extract_code::Failed);
    *code = extract_code::Written;
    return true;
}

ExtractResult ContainerLibrary::extractTo(LibRec& m, const QString& folder, bool unique)
{
    ExtractResult r;
    if (folder.isEmpty())
        return r;
    if (unique) {
        for (int attempt = 0; attempt < kMaxUniqueAttempts; ++attempt) {
            const QString path = QDir(folder).filePath(uniqueName(m, attempt));
            if (entryExists(path))
                continue;
            int code = 0;
            if (writeMemberAtomically(m, path, true, nullptr, &code)) {
                m.extracted = true;
                m.extractedPath = path;
                return {extract_code::Written, path};
            }
            if (code != extract_code::Exists)
                return {code, path};
        }
        // No fresh name could be made: fall back to the member's own name.
    }
    const QString fileName = PathResolver::fileNamePart(m.name);
    if (!validFileName(fileName))
        return r;  // a name that would leave the folder
    r.path = QDir(folder).filePath(fileName);
    if (entryExists(r.path) && isOurFile(r.path)) {
        r.code = extract_code::Exists;
        return r;
    }
    // Anything else in the way (a link, a file of another user) is replaced
    // by our own copy, never written through.
    int code = 0;
    if (writeMemberAtomically(m, r.path, false, nullptr, &code)) {
        m.extracted = true;
        m.extractedPath = r.path;
    }
    r.code = code;
    return r;
}

ExtractResult ContainerLibrary::extractMember(const QString& name, bool uniqueName)
{
    LibRec* m = findMutable(name);
    if (!m)
        return {};
    return extractTo(*m, extractionFolder(), uniqueName);
}

ObtainResult ContainerLibrary::obtainFile(const QString& name)
{
    if (LibRec* m = findMutable(name)) {
        const ExtractResult e = extractTo(*m, extractionFolder(), false);
        if (e.code == extract_code::Written)
            return {obtain_code::Extracted, e.path};
        if (e.code == extract_code::Exists)
            return {obtain_code::OnDisk, e.path};
        return {};
    }
    if (name.isEmpty() || PathResolver::isEmbeddedName(name))
        return {};
    const QString pubFolder = publicationFolder();
    const QString host = resolver_.resolve(name);
    const QString folderOfName = QFileInfo(host).absolutePath();
    if (!pubFolder.isEmpty() && folderOfName.startsWith(pubFolder, Qt::CaseInsensitive) && QFileInfo(host).isFile())
        return {obtain_code::OnDisk, host};
    const QString fileName = PathResolver::fileNamePart(name);
    if (validFileName(fileName) && !pubFolder.isEmpty()) {
        int budget = kMaxSearchEntries;
        const QString hit = searchTree(pubFolder, fileName, 0, budget);
        if (!hit.isEmpty())
            return {obtain_code::OnDisk, hit};
    }
    if (QFileInfo(host).isFile())
        return {obtain_code::OnDisk, host};
    return {};
}

void ContainerLibrary::deleteExtractedMember(const QString& name)
{
    LibRec* m = findMutable(name);
    if (!m || !m->extracted)
        return;
    QFile::remove(m->extractedPath);
    m->extracted = false;
    m->extractedPath.clear();
}

bool ContainerLibrary::extractMemberToFile(const QString& name, const QString& targetPath, QString* errorText)
{
    LibRec* m = findMutable(name);
    if (!m) {
        if (errorText)
            *errorText = QStringLiteral("File does not exist.");
        return false;
    }
    QString error;
    int code = 0;
    const bool ok = writeMemberAtomically(*m, QFileInfo(targetPath).absoluteFilePath(), false, &error, &code);
    if (!ok && errorText)
        *errorText = error;
    return ok;
}

}  // namespace tavrin
