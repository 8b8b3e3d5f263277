#pragma once
// Finding text in a document with a "*" wildcard, skipping hidden and
// protected text.
#include <QtCore/QString>
#include <QtGui/QTextCursor>

namespace tavrin::richtext {

struct SearchOptions {
    Qt::CaseSensitivity caseSensitivity = Qt::CaseInsensitive;
    bool backward = false;
};

// The first match at or after `from` (before it when searching backward) as
// a selection, or a null cursor. "*" matches any run of characters within a
// paragraph, shortest first; every other character matches itself.
QTextCursor findText(const QTextDocument& document, const QString& pattern, int from = 0,
                     const SearchOptions& options = {});

}  // namespace tavrin::richtext
