#include "language/script_cache.h"

namespace tavrin {

std::shared_ptr<const ParsedScript> ScriptCache::get(const QString& text)
{
    if (auto it = m_scripts.constFind(text); it != m_scripts.constEnd())
        return it.value();
    auto parsed = std::make_shared<const ParsedScript>(text);
    if (parsed->weight() > m_budget)
        return parsed;  // too big to keep; used once
    if (m_weight + parsed->weight() > m_budget)
        clear();
    m_weight += parsed->weight();
    m_scripts.insert(text, parsed);
    return parsed;
}

void ScriptCache::clear()
{
    m_scripts.clear();
    m_weight = 0;
}

}  // namespace tavrin
