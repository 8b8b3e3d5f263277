/*
 * Keeps registry keys and typed values in a tree, converts that tree to and from JSON, and
 * provides an in-memory store and a file-backed store on top of it, plus the text-level
 * RegistryRead and RegistryWrite. registryRead and registryWrite split the root text and
 * "key\name" and call a RegistryStore. The file store first calls refresh, which reloads the tree
 * only when the file's stat signature changed, then lets the in-memory base work on tree_, and
 * after an accepted write saves the whole tree atomically. Keys and values sit in maps indexed by
 * case-folded name, with the original spelling kept for output. An entry count is computed lazily
 * once, then kept up by findOrCreate and valueAdded, and caps the store's size.
 */
#include "actions/registry_store.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>

#include <sys/stat.h>

#include "actions/string_functions.h"
#include "platform/atomic_file.h"

namespace tavrin {

namespace {

struct RootRow {
    RegistryRoot root;
    const char* name;
};

// The one list of root names.
constexpr RootRow kRoots[] = {
    {RegistryRoot::ClassesRoot, "HKEY_CLASSES_ROOT"},
    {RegistryRoot::CurrentUser, "HKEY_CURRENT_USER"},
    {RegistryRoot::LocalMachine, "HKEY_LOCAL_MACHINE"},
    {RegistryRoot::Users, "HKEY_USERS"},
    {RegistryRoot::PerformanceData, "HKEY_PERFORMANCE_DATA"},
    {RegistryRoot::CurrentConfig, "HKEY_CURRENT_CONFIG"},
    {RegistryRoot::DynData, "HKEY_DYN_DATA"},
};

struct TypeRow {
    RegistryValue::Type type;
    const char* name;
};

// These names are the "type" strings in the store file. valueFromJson rejects an unknown name, so
// renaming one makes existing files fail to load.
constexpr TypeRow kTypes[] = {
    {RegistryValue::Type::String, "string"},   {RegistryValue::Type::ExpandString, "expand_string"},
    {RegistryValue::Type::Integer, "integer"}, {RegistryValue::Type::Binary, "binary"},
    {RegistryValue::Type::Other, "other"},
};

// refresh treats a larger file as unreadable without reading it.
constexpr qint64 kMaxStoreBytes = 64LL * 1024 * 1024;
// Written as "version"; fromJson checks only the "format" marker.
constexpr int kFormatVersion = 1;

// Every map index for keys and values goes through this, so "Software" and "SOFTWARE" reach one
// entry.
QString fold(const QString& s)
{
    return s.toCaseFolded();
}

// Strings go out as text, Integer as a JSON number, and Binary as Base64. Other also records its
// kind number, then falls through so its bytes are Base64 too.
QJsonObject valueToJson(const RegistryValue& v)
{
    QJsonObject o;
    for (const TypeRow& row : kTypes)
        if (row.type == v.type)
            o.insert(QStringLiteral("type"), QLatin1String(row.name));
    switch (v.type) {
    case RegistryValue::Type::String:
    case RegistryValue::Type::ExpandString: o.insert(QStringLiteral("data"), v.text); break;
    case RegistryValue::Type::Integer: o.insert(QStringLiteral("data"), v.integer); break;
    case RegistryValue::Type::Other: o.insert(QStringLiteral("kind"), v.otherKind); [[fallthrough]];
    case RegistryValue::Type::Binary: o.insert(QStringLiteral("data"), QString::fromLatin1(v.bytes.toBase64())); break;
    }
    return o;
}

// A missing or unknown "type" gives nullopt, which fails the whole load. A missing "data" gives
// empty text, 0 or empty bytes. The integer is narrowed to 32 bits by the cast.
std::optional<RegistryValue> valueFromJson(const QJsonObject& o)
{
    RegistryValue v;
    const QString type = o.value(QStringLiteral("type")).toString();
    bool known = false;
    for (const TypeRow& row : kTypes)
        if (type == QLatin1String(row.name)) {
            v.type = row.type;
            known = true;
        }
    if (!known)
        return std::nullopt;
    const QJsonValue data = o.value(QStringLiteral("data"));
    switch (v.type) {
    case RegistryValue::Type::String:
    case RegistryValue::Type::ExpandString: v.text = data.toString(); break;
    case RegistryValue::Type::Integer: v.integer = static_cast<qint32>(data.toInteger()); break;
    case RegistryValue::Type::Other: v.otherKind = o.value(QStringLiteral("kind")).toInt(); [[fallthrough]];
    case RegistryValue::Type::Binary: v.bytes = QByteArray::fromBase64(data.toString().toLatin1()); break;
    }
    return v;
}

// Subkeys and values are written under their original spelling. Empty "keys" and "values" objects
// are left out, so an empty key is written as {}.
QJsonObject keyToJson(const RegistryTree::Key& key)
{
    QJsonObject keys;
    for (const auto& [folded, sub] : key.keys)
        keys.insert(sub.name, keyToJson(sub));
    QJsonObject values;
    for (const auto& [folded, entry] : key.values)
        values.insert(entry.first, valueToJson(entry.second));
    QJsonObject o;
    if (!keys.isEmpty())
        o.insert(QStringLiteral("keys"), keys);
    if (!values.isEmpty())
        o.insert(QStringLiteral("values"), values);
    return o;
}

// A root starts at depth 0. Nesting past kMaxRegistryDepth or any bad value fails the load. Two
// spellings that fold alike become one entry, and the later one iterated overwrites the earlier.
bool keyFromJson(const QJsonObject& o, RegistryTree::Key* key, int depth)
{
    if (depth > kMaxRegistryDepth)
        return false;
    const QJsonObject keys = o.value(QStringLiteral("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        RegistryTree::Key sub;
        sub.name = it.key();
        if (!keyFromJson(it.value().toObject(), &sub, depth + 1))
            return false;
        key->keys[fold(it.key())] = std::move(sub);
    }
    const QJsonObject values = o.value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        std::optional<RegistryValue> v = valueFromJson(it.value().toObject());
        if (!v)
            return false;
        key->values[fold(it.key())] = {it.key(), *v};
    }
    return true;
}

// Identity, size and write time of a file, to notice another writer.
QByteArray fileState(const QString& path)
{
    // Gives "device:inode:size:seconds.nanoseconds". It is empty when stat fails, as for a missing
    // file, and refresh reads empty as "no store yet".
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':' +
        QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
        QByteArray::number(qint64(st.st_mtim.tv_nsec));
}

// "Software\Firm\" -> ["Software", "Firm"]; empty parts are dropped.
QStringList keyParts(const QString& keyPath)
{
    // "\Software\\Firm\" also gives ["Software", "Firm"], so leading, doubled and trailing
    // backslashes never make empty key names.
    QStringList parts;
    for (const QString& p : keyPath.split(u'\\'))
        if (!p.isEmpty())
            parts.append(p);
    return parts;
}

struct KeyAndName {
    QStringList keyPath;
    QString name;
};

// Splits at the last backslash. "Software\Firm\Colour" gives keyPath ["Software", "Firm"] and name
// "Colour". "Colour" alone is a value directly under the root. "Software\Firm\" gives an empty
// name.
KeyAndName splitKeyAndName(const QString& parameter)
{
    const QString p = parameter.trimmed();
    const qsizetype cut = p.lastIndexOf(u'\\');
    if (cut < 0)
        return {{}, p};
    return {keyParts(p.left(cut + 1)), p.mid(cut + 1)};
}

const QString kInvalidKey = QStringLiteral("Invalid registry key!");

}  // namespace

// Unknown or empty text falls back to CurrentUser, so a misspelt root reads and writes under the
// current user instead of failing.
RegistryRoot registryRootFromText(const QString& text)
{
    const QString t = text.trimmed();
    for (const RootRow& row : kRoots)
        if (t.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.root;
    return RegistryRoot::CurrentUser;
}

QString registryRootName(RegistryRoot root)
{
    for (const RootRow& row : kRoots)
        if (row.root == root)
            return QLatin1String(row.name);
    return QString();
}

// A root never written is searched as an empty static key. The empty path therefore exists on
// every root, while any deeper path on such a root gives nullptr.
const RegistryTree::Key* RegistryTree::find(RegistryRoot root, const QStringList& keyPath) const
{
    static const Key emptyRoot;
    auto r = roots_.find(static_cast<int>(root));
    const Key* key = r == roots_.end() ? &emptyRoot : &r->second;
    for (const QString& part : keyPath) {
        auto it = key->keys.find(fold(part));
        if (it == key->keys.end())
            return nullptr;
        key = &it->second;
    }
    return key;
}

// Returns nullptr only past kMaxRegistryDepth. A key whose name is still empty was just inserted
// by operator[]: it gets the caller's spelling and, once counting has started, adds one to count_.
// The root itself is never counted, matching entriesBelow.
RegistryTree::Key* RegistryTree::findOrCreate(RegistryRoot root, const QStringList& keyPath)
{
    if (keyPath.size() > kMaxRegistryDepth)
        return nullptr;
    Key* key = &roots_[static_cast<int>(root)];
    if (key->name.isEmpty())
        key->name = registryRootName(root);
    for (const QString& part : keyPath) {
        Key& sub = key->keys[fold(part)];
        if (sub.name.isEmpty()) {
            sub.name = part;
            if (count_)
                ++*count_;
        }
        key = &sub;
    }
    return key;
}

QByteArray RegistryTree::toJson() const
{
    QJsonObject roots;
    for (const auto& [id, key] : roots_)
        roots.insert(registryRootName(static_cast<RegistryRoot>(id)), keyToJson(key));
    QJsonObject top;
    top.insert(QStringLiteral("format"), QStringLiteral("tavrin-registry"));
    top.insert(QStringLiteral("version"), kFormatVersion);
    top.insert(QStringLiteral("roots"), roots);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

// Clears first, so every failure leaves the tree empty. It fails on a parse error, a non-object
// document, a wrong "format" marker, an unknown root name or any bad key below. count_ was reset
// by clear and is recounted on next use.
bool RegistryTree::fromJson(const QByteArray& json)
{
    clear();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject top = doc.object();
    if (top.value(QStringLiteral("format")).toString() != QLatin1String("tavrin-registry"))
        return false;
    const QJsonObject roots = top.value(QStringLiteral("roots")).toObject();
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        bool known = false;
        for (const RootRow& row : kRoots) {
            if (it.key() != QLatin1String(row.name))
                continue;
            known = true;
            Key& key = roots_[static_cast<int>(row.root)];
            key.name = it.key();
            if (!keyFromJson(it.value().toObject(), &key, 0)) {
                roots_.clear();
                return false;
            }
        }
        if (!known) {
            roots_.clear();
            return false;
        }
    }
    return true;
}

bool MemoryRegistryStore::keyExists(RegistryRoot root, const QStringList& keyPath)
{
    return tree_.find(root, keyPath) != nullptr;
}

std::optional<RegistryValue> MemoryRegistryStore::value(RegistryRoot root, const QStringList& keyPath,
                                                        const QString& name)
{
    const RegistryTree::Key* key = tree_.find(root, keyPath);
    if (!key)
        return std::nullopt;
    auto it = key->values.find(fold(name));
    if (it == key->values.end())
        return std::nullopt;
    return it->second.second;
}

namespace {

// Counts every value and subkey below key, but not key itself.
qsizetype entriesBelow(const RegistryTree::Key& key)
{
    qsizetype n = qsizetype(key.values.size()) + qsizetype(key.keys.size());
    for (const auto& [folded, sub] : key.keys)
        n += entriesBelow(sub);
    return n;
}

}  // namespace

// Walks the tree only when count_ is unset, which is at start or after clear. After that
// findOrCreate and valueAdded keep count_ current.
qsizetype RegistryTree::entryCount() const
{
    if (!count_) {
        qsizetype n = 0;
        for (const auto& [root, key] : roots_)
            n += entriesBelow(key);
        count_ = n;
    }
    return *count_;
}

// Before changing anything, it works out how many entries the write adds. The deepest existing
// prefix of keyPath gives the number of missing keys, plus one if a key is missing or the value
// name is new. Example: writing A\B\C with value x where only A exists: depth 1 is found, added =
// 2, then 3. If A\B\C and x all exist, added is 0 and the write passes even at the cap.
QString MemoryRegistryStore::setValue(RegistryRoot root, const QStringList& keyPath, const QString& name,
                                      const RegistryValue& value)
{
    // New keys and a new value beyond the cap are refused; changing a value
    // is not.
    qsizetype added = 0;
    const RegistryTree::Key* existing = nullptr;
    // keyPath.first(0) is the root, which find always returns, so the loop ends at depth 0 at the
    // latest.
    for (qsizetype depth = keyPath.size(); depth >= 0; --depth)
        if ((existing = tree_.find(root, keyPath.first(depth)))) {
            added = keyPath.size() - depth;
            break;
        }
    if (added > 0 || !existing || !existing->values.count(fold(name)))
        ++added;
    else
        added = 0;
    if (added > 0 && tree_.entryCount() + added > kMaxRegistryValues)
        return QStringLiteral("The registry store is full: at most %1 keys and values.").arg(kMaxRegistryValues);
    // Keys are created only after the cap check, so a refused write leaves the tree unchanged.
    RegistryTree::Key* key = tree_.findOrCreate(root, keyPath);
    if (!key)
        return kInvalidKey;
    // Tested before operator[] inserts the entry. An existing value keeps its first stored
    // spelling even when written with a different case.
    const bool isNew = !key->values.count(fold(name));
    auto& entry = key->values[fold(name)];
    if (isNew)
        tree_.valueAdded();
    if (entry.first.isEmpty())
        entry.first = name;
    entry.second = value;
    return QString();
}

FileRegistryStore::FileRegistryStore(QString path) : path_(std::move(path))
{
    // The file is read at construction. A missing file leaves seenState_ empty and the tree empty.
    refresh();
}

QString FileRegistryStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/tavrin/registry.json");
}

// An unchanged signature keeps the tree as it is. A changed one, including a deleted file,
// reloads. An oversized, unopenable or non-store file leaves an empty tree flagged unreadable, so
// save moves the file aside instead of overwriting it.
void FileRegistryStore::refresh()
{
    const QByteArray state = fileState(path_);
    if (state == seenState_)
        return;
    seenState_ = state;
    tree_.clear();
    unreadable_ = false;
    if (state.isEmpty())
        return;  // no store yet
    QFile file(path_);
    if (QFileInfo(path_).size() > kMaxStoreBytes || !file.open(QIODevice::ReadOnly) ||
        !tree_.fromJson(file.readAll())) {
        tree_.clear();
        unreadable_ = true;
    }
}

bool FileRegistryStore::keyExists(RegistryRoot root, const QStringList& keyPath)
{
    refresh();
    return MemoryRegistryStore::keyExists(root, keyPath);
}

std::optional<RegistryValue> FileRegistryStore::value(RegistryRoot root, const QStringList& keyPath,
                                                      const QString& name)
{
    refresh();
    return MemoryRegistryStore::value(root, keyPath, name);
}

QString FileRegistryStore::setValue(RegistryRoot root, const QStringList& keyPath, const QString& name,
                                    const RegistryValue& value)
{
    // Reloads first, so the write applies to what another runtime last saved. A refused write
    // saves nothing.
    refresh();
    const QString error = MemoryRegistryStore::setValue(root, keyPath, name, value);
    if (!error.isEmpty())
        return error;
    return save();
}

// Creates the folder, and moves an unreadable file to ".unreadable", replacing any older copy. It
// then writes the whole tree atomically with mode 0600.
QString FileRegistryStore::save()
{
    const QFileInfo info(path_);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("Unable to create the registry folder ") + info.absolutePath() + u'.';
    if (unreadable_) {
        // Keep what could not be read rather than writing over it.
        const QString keep = path_ + QStringLiteral(".unreadable");
        QFile::remove(keep);
        if (!QFile::rename(path_, keep))
            return QStringLiteral("Unable to keep the unreadable registry store ") + path_ + u'.';
        unreadable_ = false;
    }
    AtomicFileOptions options;
    options.mode = 0600;  // the store holds what publications keep private
    QString why;
    if (writeFileAtomic(path_, tree_.toJson(), options, &why) != 0)
        return QStringLiteral("Unable to write the registry store: ") + why;
    // Recording our own write's signature stops the next refresh from rereading the file we just
    // wrote.
    seenState_ = fileState(path_);
    return QString();
}

// A missing key gives ok false and kInvalidKey. An existing key with a missing value gives ok true
// and empty text. An Integer comes back as decimal text.
RegistryReadResult registryRead(RegistryStore& store, const QString& root, const QString& keyAndName,
                                const CodePage& codePage)
{
    RegistryReadResult r;
    const RegistryRoot rootKey = registryRootFromText(root);
    const KeyAndName kn = splitKeyAndName(keyAndName);
    if (!store.keyExists(rootKey, kn.keyPath)) {
        r.error = kInvalidKey;
        return r;
    }
    r.ok = true;
    const std::optional<RegistryValue> v = store.value(rootKey, kn.keyPath, kn.name);
    if (!v)
        return r;  // a missing value reads as empty text
    switch (v->type) {
    case RegistryValue::Type::Integer: r.value = QString::number(v->integer); break;
    case RegistryValue::Type::String:
    case RegistryValue::Type::ExpandString: r.value = v->text; break;
    case RegistryValue::Type::Binary:
    case RegistryValue::Type::Other: {
        QByteArray bytes = v->bytes;
        // Every zero byte is removed, not only trailing ones. Example: bytes 'H', 0, 'i', 0 decode
        // as "Hi".
        bytes.replace(QByteArrayView("\0", 1), QByteArrayView());
        r.value = codePage.decode(bytes);
        break;
    }
    }
    return r;
}

// Limits are checked before the store is touched. The existing value's type decides the new one.
// An Integer stays Integer while the text parses: existing 5 with "12" gives 12, but "abc" gives
// the String "abc". A Binary stays Binary, encoded with the code page. Anything else, including
// ExpandString or a new value, becomes String.
QString registryWrite(RegistryStore& store, const QString& root, const QString& keyAndName, const QString& text,
                      const CodePage& codePage)
{
    const RegistryRoot rootKey = registryRootFromText(root);
    const KeyAndName kn = splitKeyAndName(keyAndName);
    if (kn.keyPath.size() > kMaxRegistryDepth || kn.name.size() > kMaxRegistryValueNameLength)
        return kInvalidKey;
    for (const QString& key : kn.keyPath)
        if (key.size() > kMaxRegistryKeyNameLength)
            return kInvalidKey;
    if (text.size() > kMaxRegistryValueLength)
        return QStringLiteral("The registry value is too long: %1 characters, at most %2.")
            .arg(text.size())
            .arg(kMaxRegistryValueLength);
    const std::optional<RegistryValue> existing = store.value(rootKey, kn.keyPath, kn.name);
    RegistryValue v = RegistryValue::string(text);
    if (existing && existing->type == RegistryValue::Type::Integer) {
        // An integer stays an integer while the text is one (empty is 0).
        if (text.isEmpty()) {
            v = RegistryValue::number(0);
        } else if (const std::optional<qint64> n = parseInteger(text)) {
            // Text outside 32 bits is narrowed by the cast.
            v = RegistryValue::number(static_cast<qint32>(*n));
        }
    } else if (existing && existing->type == RegistryValue::Type::Binary) {
        QByteArray bytes = codePage.encode(text);
        // A binary value never becomes empty: empty text is one zero byte.
        if (bytes.isEmpty())
            bytes = QByteArray(1, '\0');
        v = RegistryValue::binary(bytes);
    }
    return store.setValue(rootKey, kn.keyPath, kn.name, v);
}

}  // namespace tavrin
