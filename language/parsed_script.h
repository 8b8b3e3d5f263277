#pragma once
// A script split once into what does not change between runs: its lines,
// their commands, their raw quoted parameters, the labels and the start of
// each block for the backward search. Substitution, evaluation and action
// lookups happen at run time; the action found for a line is remembered
// together with the registry version it was found in.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <vector>

#include "language/action_registry.h"

namespace tavrin {

enum class LineForm : quint8 {
    Empty,
    Comment,  // command begins with "."
    Label,    // command begins with ":"
    Keyword,  // ELSE, ENDIF, ENDWHILE, ENDLOOP, DEBUGOFF, DEBUGON
    Action,
};

enum class BlockKeyword : quint8 { None, Else, EndIf, EndWhile, EndLoop, DebugOff, DebugOn };

// The quoted parameters of a line: every '"' opens or closes one; at most
// ten are read; a last quote left open is a syntax error.
struct RawParameters {
    std::array<QString, kMaxParameters> values;
    // Worked out with the values: whether each holds a reference, and its
    // flat pieces (see SubstitutionTemplate).
    std::array<ParameterShape, kMaxParameters> shapes;
    quint8 count = 0;
    bool quoteLeftOpen = false;
};
RawParameters parseParameters(QStringView lineText);

// Blanks and control characters: every character up to and including space.
inline bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}
QStringView trimLeftBlanks(QStringView text);
QStringView trimBlanks(QStringView text);

// Lines end at CR LF, CR or LF; a final line end adds no empty line.
QStringList splitScriptLines(const QString& text);

// The command of a (left-trimmed) line as written: the trimmed line up to its
// first space or its first double quote, whichever comes first; the whole
// trimmed line when it lacks a space or a double quote.
QString commandOf(QStringView lineText);

struct ParsedLine {
    QString text;              // left-trimmed
    QString command;           // upper-cased
    QString commandAsWritten;  // named in error messages
    LineForm form = LineForm::Empty;
    BlockKeyword keyword = BlockKeyword::None;
    RawParameters parameters;
    // Action lookup, remembered per registry version.
    mutable const Action* action = nullptr;
    mutable quint64 resolvedIn = 0;
};

enum class BlockKind : quint8 { While, Loop };

class ParsedScript {
public:
    explicit ParsedScript(const QString& text);

    const QString& text() const { return text_; }
    int lineCount() const { return int(lines_.size()); }
    // Line numbers start at 1; a number out of range gives an empty line.
    const ParsedLine& line(int number) const;

    // The first line whose trimmed text equals `label` ignoring case; the
    // label gets a leading ":" when it has none. 0 when there is none.
    int findLabel(QStringView label) const;

    // The backward search for the start of the block around line `from`:
    // from the line before it towards line 1, END<block> lines nest, and the
    // first opening line at level 0 is the answer; 0 when none.
    int blockStartBefore(int from, BlockKind kind) const;

    // The action of a line in the registry's current state.
    const Action* actionOf(const ParsedLine& line, const ActionRegistry& registry) const;

    // Rough memory held, for the cache's budget.
    qsizetype weight() const { return weight_; }

private:
    QString text_;
    std::vector<ParsedLine> lines_;
    QHash<QString, int> labels_;                           // upper-cased trimmed text -> first line
    mutable std::array<std::vector<int>, 2> blockStarts_;  // -1: not searched yet
    qsizetype weight_ = 0;
};

}  // namespace tavrin
