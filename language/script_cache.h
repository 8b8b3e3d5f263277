#pragma once
// Parsed scripts by their exact text. Event scripts run again and again
// (every click, every timer tick, every pass of a GoSub), so each text is
// split and parsed once. Runs hold their script by shared pointer, so a
// cache flush never pulls a script from under a running one.
#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>

#include "language/parsed_script.h"

namespace tavrin {

class ScriptCache {
public:
    // The budget keeps a publication that builds scripts from variables (each
    // text new) from growing the cache without end.
    explicit ScriptCache(qsizetype budget = 16 * 1024 * 1024) : budget_(budget) {}

    std::shared_ptr<const ParsedScript> get(const QString& text);
    void clear();
    int size() const { return int(scripts_.size()); }

private:
    QHash<QString, std::shared_ptr<const ParsedScript>> scripts_;
    qsizetype weight_ = 0;
    qsizetype budget_;
};

}  // namespace tavrin
