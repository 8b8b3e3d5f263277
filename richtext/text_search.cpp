/*
 * Finds a pattern with "*" wildcards in a QTextDocument by turning it into a regular expression
 * and letting QTextDocument::find run it. Any match that covers protected text or an object
 * character is rejected, and the search is tried again from a point just past the rejected match's
 * start. This goes on until an acceptable match is found or no progress is possible.
 */
#include "richtext/text_search.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QTextDocument>

#include "richtext/rich_text_format.h"

namespace tavrin::richtext {
namespace {

// Whether a match touches protected text or a hidden object.
bool crossesSkippedText(const QTextCursor& match)
{
    // After setPosition(p + 1), charFormat is the format of the character at p, so each character
    // of the match is checked once.
    QTextCursor c(match);
    for (int p = match.selectionStart(); p < match.selectionEnd(); ++p) {
        c.setPosition(p + 1);
        const QTextCharFormat f = c.charFormat();
        if (f.boolProperty(ProtectedText) || f.objectType() != QTextFormat::NoObject)
            return true;
    }
    return false;
}

}  // namespace

QTextCursor findText(const QTextDocument& document, const QString& pattern, int from, const SearchOptions& options)
{
    if (pattern.isEmpty())
        return {};
    QString expression;
    // Every literal part is escaped, so only "*" is special: "a*b" becomes "a", a lazy run, then
    // "b"; a leading "*" gives an empty first part.
    const QStringList parts = pattern.split(QLatin1Char('*'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            expression += QStringLiteral("[^\\x{FFFC}]*?");  // never across a hidden object
        expression += QRegularExpression::escape(parts[i]);
    }
    QRegularExpression re(expression,
                          options.caseSensitivity == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                         : QRegularExpression::NoPatternOption);
    QTextDocument::FindFlags flags;
    if (options.backward)
        flags |= QTextDocument::FindBackward;
    if (options.caseSensitivity == Qt::CaseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    int at = from;
    // Each rejected match moves the start by at least one character, so the
    // loop ends within the document's length.
    for (int guard = 0; guard <= document.characterCount(); ++guard) {
        QTextCursor match = document.find(re, at, flags);
        // A match without a selection ends the search as not found.
        if (match.isNull() || !match.hasSelection())
            return {};
        if (!crossesSkippedText(match))
            return match;
        // Forward, the next try starts one past the match start, so an overlapping match further
        // on can still be found; backward, it starts at the match start.
        const int next = options.backward ? match.selectionStart() : match.selectionStart() + 1;
        // A start that would not move, or that goes below zero, ends the search instead of
        // looping.
        if (next == at || next < 0)
            return {};
        at = next;
    }
    return {};
}

}  // namespace tavrin::richtext
