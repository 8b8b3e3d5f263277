#pragma once
// TVarStringList: one list of variables (the global list, a local list) in
// creation order, with a case-insensitive hash index on the stored name.
// TGenericVarInfo is the optional type record of an entry.
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <list>
#include <optional>
#include <vector>

namespace tavrin {

// Type codes of typed variables; 0 (Undefined) is never stored in a record.
enum class VarType : quint8 {
    Undefined = 0,
    String = 1,
    Integer = 2,
    Currency = 3,
    Decimal = 4,
    Boolean = 5,
    Date = 6,
};

struct TGenericVarInfo {
    VarType type = VarType::String;
    QString format;  // decimals for Decimal, a date pattern for Date
};

struct VariableEntry {
    QString name;  // the stored name, never changed after insertion
    QString value;
    std::optional<TGenericVarInfo> info;  // absent: untyped

    VarType type() const { return info ? info->type : VarType::Undefined; }
    QString format() const { return info ? info->format : QString(); }
};

// Case folding of stored names (the ANSI case folding: Latin letters and the
// accented letters of the code page fold alike).
struct FoldedNameHash {
    size_t operator()(QStringView name) const noexcept;
};
struct FoldedNameEqual {
    bool operator()(QStringView a, QStringView b) const noexcept;
};
bool sameVariableName(QStringView a, QStringView b) noexcept;

class TVarStringList {
public:
    using Entries = std::list<VariableEntry>;

    TVarStringList() = default;
    TVarStringList(const TVarStringList&) = delete;
    TVarStringList& operator=(const TVarStringList&) = delete;

    int size() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    const Entries& entries() const { return entries_; }

    VariableEntry* find(QStringView name);
    const VariableEntry* find(QStringView name) const;
    // Appends a new entry; the name must not be in the list yet.
    VariableEntry& append(QString name, QString value, std::optional<TGenericVarInfo> info = {});
    bool remove(QStringView name);
    void clear();

    // Set when the last conversion of a value for a typed entry failed.
    bool conversionFailed = false;

private:
    // The index: open addressing with linear probing over a flat array of
    // (folded hash, entry) slots, so a lookup reads one run of adjacent
    // slots and touches an entry's name only when the hashes agree, and
    // growing it re-places slots by their kept hash without folding a name
    // again. Entries live in the list, whose nodes never move.
    struct Slot {
        size_t hash = 0;
        Entries::iterator entry;
        bool used = false;
    };
    size_t home(size_t hash) const { return size_t((hash * 0x9E3779B97F4A7C15ull) >> shift_); }
    qsizetype slotOf(QStringView name, size_t hash) const;  // -1: absent
    void place(size_t hash, Entries::iterator entry);
    void grow();

    Entries entries_;
    std::vector<Slot> slots_;  // empty, or a power of two
    int shift_ = 64;           // 64 - log2(slots_.size())
};

}  // namespace tavrin
