#include "variables/variable_list.h"

#include <bit>
#include <utility>

namespace tavrin {
namespace {

// ASCII folds with a table-free test; other characters fold with Unicode
// simple case folding, which agrees with the ANSI code pages' upper casing.
inline char16_t fold(char16_t c) noexcept
{
    if (c < 128)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

}  // namespace

size_t FoldedNameHash::operator()(QStringView name) const noexcept
{
    // FNV-1a over the folded characters.
    size_t h = 1469598103934665603ull;
    for (QChar c : name) {
        h ^= fold(c.unicode());
        h *= 1099511628211ull;
    }
    return h;
}

bool FoldedNameEqual::operator()(QStringView a, QStringView b) const noexcept
{
    return sameVariableName(a, b);
}

bool sameVariableName(QStringView a, QStringView b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y && fold(x) != fold(y))
            return false;
    }
    return true;
}

qsizetype TVarStringList::slotOf(QStringView name, size_t hash) const
{
    if (entries_.empty())  // local lists mostly are: no hashing
        return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = home(hash);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.used)
            return -1;
        if (slot.hash == hash && sameVariableName(slot.entry->name, name))
            return qsizetype(i);
    }
}

VariableEntry* TVarStringList::find(QStringView name)
{
    if (entries_.empty())
        return nullptr;
    const qsizetype i = slotOf(name, FoldedNameHash{}(name));
    return i < 0 ? nullptr : &*slots_[size_t(i)].entry;
}

const VariableEntry* TVarStringList::find(QStringView name) const
{
    if (entries_.empty())
        return nullptr;
    const qsizetype i = slotOf(name, FoldedNameHash{}(name));
    return i < 0 ? nullptr : &*slots_[size_t(i)].entry;
}

void TVarStringList::place(size_t hash, Entries::iterator entry)
{
    const size_t mask = slots_.size() - 1;
    size_t i = home(hash);
    while (slots_[i].used)
        i = (i + 1) & mask;
    slots_[i] = Slot{hash, entry, true};
}

void TVarStringList::grow()
{
    // At most three quarters full, so every probe ends at a free slot.
    const size_t size = slots_.empty() ? 16 : slots_.size() * 2;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
    shift_ = 64 - std::countr_zero(size);
    for (const Slot& slot : old)
        if (slot.used)
            place(slot.hash, slot.entry);
}

VariableEntry& TVarStringList::append(QString name, QString value, std::optional<TGenericVarInfo> info)
{
    if ((entries_.size() + 1) * 4 > slots_.size() * 3)
        grow();
    entries_.push_back(VariableEntry{std::move(name), std::move(value), std::move(info)});
    auto last = std::prev(entries_.end());
    place(FoldedNameHash{}(last->name), last);
    return *last;
}

bool TVarStringList::remove(QStringView name)
{
    qsizetype found = slotOf(name, FoldedNameHash{}(name));
    if (found < 0)
        return false;
    entries_.erase(slots_[size_t(found)].entry);
    // Backward shift: later slots of the same run move up, so no probe
    // meets a hole before its entry.
    const size_t mask = slots_.size() - 1;
    size_t hole = size_t(found);
    for (size_t j = (hole + 1) & mask; slots_[j].used; j = (j + 1) & mask) {
        const size_t want = home(slots_[j].hash);
        // Slot j may fill the hole when its home is not in (hole, j].
        const bool stays = hole <= j ? (want > hole && want <= j) : (want > hole || want <= j);
        if (stays)
            continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole] = Slot{};
    return true;
}

void TVarStringList::clear()
{
    slots_.clear();
    shift_ = 64;
    entries_.clear();
}

}  // namespace tavrin
