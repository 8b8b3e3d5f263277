#include "variables/variable_list.h"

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

bool FoldedNameEqual::operator()(QStringView a, QStringView b) const noexcept { return sameVariableName(a, b); }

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

VariableEntry* TVarStringList::find(QStringView name)
{
    if (index_.empty())  // local lists mostly are: no hashing
        return nullptr;
    auto it = index_.find(keyOf(name));
    return it == index_.end() ? nullptr : &*it->second;
}

const VariableEntry* TVarStringList::find(QStringView name) const
{
    if (index_.empty())
        return nullptr;
    auto it = index_.find(keyOf(name));
    return it == index_.end() ? nullptr : &*it->second;
}

VariableEntry& TVarStringList::append(QString name, QString value, std::optional<TGenericVarInfo> info)
{
    entries_.push_back(VariableEntry{std::move(name), std::move(value), std::move(info)});
    auto last = std::prev(entries_.end());
    index_.emplace(keyOf(last->name), last);
    return *last;
}

bool TVarStringList::remove(QStringView name)
{
    auto it = index_.find(keyOf(name));
    if (it == index_.end())
        return false;
    auto entry = it->second;
    index_.erase(it);
    entries_.erase(entry);
    return true;
}

void TVarStringList::clear()
{
    index_.clear();
    entries_.clear();
}

}  // namespace tavrin
