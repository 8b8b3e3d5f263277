/*
 * Keeps parsed scripts by exact text within a weight budget. A hit returns the shared parse, a
 * miss parses and stores it, and going over the budget empties the whole cache.
 */
#include "language/script_cache.h"

namespace tavrin {

std::shared_ptr<const ParsedScript> ScriptCache::get(const QString& text)
{
    if (auto it = scripts_.constFind(text); it != scripts_.constEnd())
        return it.value();
    auto parsed = std::make_shared<const ParsedScript>(text);
    if (parsed->weight() > budget_)
        return parsed;  // too big to keep; used once
    if (weight_ + parsed->weight() > budget_)
        clear();
    weight_ += parsed->weight();
    scripts_.insert(text, parsed);
    return parsed;
}

void ScriptCache::clear()
{
    scripts_.clear();
    weight_ = 0;
}

}  // namespace tavrin
