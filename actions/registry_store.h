#pragma once
// The registry the publication's actions read and write: our own typed
// store. Keys nest under seven roots and compare without regard to case;
// values keep their types (string, expandable string, integer, binary,
// other). The runtime keeps it in a file under the user's config folder,
// rewritten atomically after each change; tests use the in-memory store.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <memory>
#include <optional>

#include "platform/code_page.h"

namespace tavrin {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, PerformanceData, CurrentConfig, DynData };

// The root a script names ("HKEY_LOCAL_MACHINE" ..., trimmed, any case);
// any other text is the current user's root.
RegistryRoot registryRootFromText(const QString& text);
QString registryRootName(RegistryRoot root);

struct RegistryValue {
    enum class Type { String, ExpandString, Integer, Binary, Other };
    Type type = Type::String;
    QString text;        // String, ExpandString
    qint32 integer = 0;  // Integer
    QByteArray bytes;    // Binary, Other
    int otherKind = 0;   // Other: the kind number it was stored with

    static RegistryValue string(const QString& s) { return {Type::String, s, 0, {}, 0}; }
    static RegistryValue number(qint32 n) { return {Type::Integer, {}, n, {}, 0}; }
    static RegistryValue binary(const QByteArray& b) { return {Type::Binary, {}, 0, b, 0}; }
    bool operator==(const RegistryValue&) const = default;
};

// Keys nest no deeper than this, so the store file stays within the JSON
// reader's nesting limit (two levels per key).
constexpr int kMaxRegistryDepth = 250;
// A key's name, a value's name and a value's text are at most this long
// (the names as the system registry holds them); the whole store is
// rewritten on each change, so it holds at most kMaxRegistryValues keys and
// values together.
constexpr qsizetype kMaxRegistryKeyNameLength = 255;
constexpr qsizetype kMaxRegistryValueNameLength = 16383;
constexpr qsizetype kMaxRegistryValueLength = 1024 * 1024;
constexpr int kMaxRegistryValues = 100000;

class RegistryStore {
public:
    virtual ~RegistryStore() = default;
    virtual bool keyExists(RegistryRoot root, const QStringList& keyPath) = 0;
    virtual std::optional<RegistryValue> value(RegistryRoot root, const QStringList& keyPath, const QString& name) = 0;
    // Creates missing keys. Returns "" or the reason the store could not
    // take the value.
    virtual QString setValue(RegistryRoot root, const QStringList& keyPath, const QString& name,
                             const RegistryValue& value) = 0;
};

// The keys and values themselves, shared by both stores.
class RegistryTree {
public:
    struct Key {
        QString name;
        std::map<QString, Key> keys;  // by case-folded name
        std::map<QString, std::pair<QString, RegistryValue>> values;
    };
    const Key* find(RegistryRoot root, const QStringList& keyPath) const;
    Key* findOrCreate(RegistryRoot root, const QStringList& keyPath);
    void clear()
    {
        roots_.clear();
        count_.reset();
    }
    // Values and keys in the whole tree (counted once, then kept up).
    qsizetype entryCount() const;
    void valueAdded()
    {
        if (count_)
            ++*count_;
    }

    QByteArray toJson() const;
    // False (and the tree left empty) for a text that is not a store.
    bool fromJson(const QByteArray& json);

private:
    std::map<int, Key> roots_;
    mutable std::optional<qsizetype> count_;
};

class MemoryRegistryStore : public RegistryStore {
public:
    bool keyExists(RegistryRoot root, const QStringList& keyPath) override;
    std::optional<RegistryValue> value(RegistryRoot root, const QStringList& keyPath, const QString& name) override;
    QString setValue(RegistryRoot root, const QStringList& keyPath, const QString& name,
                     const RegistryValue& value) override;
    const RegistryTree& tree() const { return tree_; }

protected:
    RegistryTree tree_;
};

// The store in a file. Another copy of the runtime may change the file: it
// is read again whenever it changed on disk. A file that does not read as a
// store is kept beside it (".unreadable") before the first write replaces
// it, so nothing stored is lost.
class FileRegistryStore : public MemoryRegistryStore {
public:
    explicit FileRegistryStore(QString path);
    // "registry.json" in the "tavrin" folder of the user's config folder.
    static QString defaultPath();

    bool keyExists(RegistryRoot root, const QStringList& keyPath) override;
    std::optional<RegistryValue> value(RegistryRoot root, const QStringList& keyPath, const QString& name) override;
    QString setValue(RegistryRoot root, const QStringList& keyPath, const QString& name,
                     const RegistryValue& value) override;
    QString path() const { return path_; }

private:
    void refresh();
    QString save();

    QString path_;
    QByteArray seenState_;  // identity, size and time of the file last read
    bool unreadable_ = false;
};

// RegistryRead and RegistryWrite on a store.
struct RegistryReadResult {
    bool ok = false;  // false: the variable stays unchanged
    QString value;
    QString error;
};
RegistryReadResult registryRead(RegistryStore& store, const QString& root, const QString& keyAndName,
                                const CodePage& codePage);
// Returns the [LastError] text.
QString registryWrite(RegistryStore& store, const QString& root, const QString& keyAndName, const QString& text,
                      const CodePage& codePage);

}  // namespace tavrin
