/*
 * Parses a script's text once into per-line records for the interpreter. The constructor splits
 * the text into lines and left-trims each one. It takes the command up to the first space or
 * quote, classifies the line by that command and reads quoted parameters only for action lines. It
 * also records the first line number of each label. Two later lookups are filled lazily through
 * mutable members: block starts found by the backward search are cached per kind and starting
 * line, and a line's action is cached with the registry version it came from. The weight is a
 * rough byte estimate that the script cache charges against its budget.
 */
#include "language/parsed_script.h"

namespace tavrin {

namespace {

struct KeywordRow {
    const char* word;
    BlockKeyword keyword;
};

// The block keywords, as the command of a line, upper-cased.
constexpr KeywordRow kKeywords[] = {
    {"ELSE", BlockKeyword::Else},       {"ENDIF", BlockKeyword::EndIf},       {"ENDWHILE", BlockKeyword::EndWhile},
    {"ENDLOOP", BlockKeyword::EndLoop}, {"DEBUGOFF", BlockKeyword::DebugOff}, {"DEBUGON", BlockKeyword::DebugOn},
};

// Compares exactly, so the command must already be upper-cased, as the constructor does.
BlockKeyword keywordOf(const QString& command)
{
    for (const KeywordRow& row : kKeywords)
        if (command == QLatin1String(row.word))
            return row.keyword;
    return BlockKeyword::None;
}

// A static default line lets an out-of-range number still return a reference that outlives the
// call; its form is Empty.
const ParsedLine& emptyLine()
{
    static const ParsedLine line;
    return line;
}

}  // namespace

QStringView trimLeftBlanks(QStringView text)
{
    qsizetype i = 0;
    // Every code unit at or below 32 counts as blank, so tabs, CR and LF are trimmed along with
    // spaces.
    while (i < text.size() && isBlankOrControl(text[i]))
        ++i;
    return text.mid(i);
}

QStringView trimBlanks(QStringView text)
{
    text = trimLeftBlanks(text);
    qsizetype end = text.size();
    while (end > 0 && isBlankOrControl(text[end - 1]))
        --end;
    return text.left(end);
}

QStringList splitScriptLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one break, so "a\r\nb" gives "a","b", while "a\r\rb" gives "a","","b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes the final line; "a\n" gives just "a", with no trailing
    // empty line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Quotes pair up in order with no escape, and text between pairs is skipped. For example, Set "X"
// "1" yields X and 1, with count 2.
RawParameters parseParameters(QStringView lineText)
{
    RawParameters result;
    qsizetype open = -1;
    for (qsizetype i = 0; i < lineText.size(); ++i) {
        if (lineText[i] != u'"')
            continue;
        if (open < 0) {
            open = i + 1;
            continue;
        }
        const QStringView value = lineText.mid(open, i - open);
        result.shapes[result.count] = shapeOfParameter(value);
        result.values[result.count++] = value.toString();
        open = -1;
        // Reading stops after the tenth value; any later quotes are ignored, and the open flag
        // stays false because open was reset just above.
        if (result.count == kMaxParameters)
            break;
    }
    // True only when an odd quote remains unpaired before the limit was reached.
    result.quoteLeftOpen = open >= 0;
    return result;
}

QString commandOf(QStringView lineText)
{
    const QStringView trimmed = trimBlanks(lineText);
    const qsizetype space = trimmed.indexOf(u' ');
    const qsizetype quote = trimmed.indexOf(u'"');
    // For example, GOTO "x" has its space at 4 and its quote at 5, so the command is "GOTO".
    if (space < 0 || quote < 0)
        return trimmed.toString();
    return trimmed.left(std::min(space, quote)).toString();
}

ParsedScript::ParsedScript(const QString& text) : text_(text)
{
    const QStringList lines = splitScriptLines(text);
    // One record per split line, empty lines included, so record i−1 is line i of the text.
    lines_.resize(size_t(lines.size()));
    // Two bytes per UTF-16 character plus one record per line. A 100-character text of 5 lines
    // starts at 200 + 5 × sizeof(ParsedLine).
    weight_ = text.size() * 2 + qsizetype(sizeof(ParsedLine)) * lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ParsedLine& line = lines_[size_t(i)];
        line.text = trimLeftBlanks(lines[i]).toString();
        // Blank lines keep the form Empty and have no command.
        if (line.text.isEmpty())
            continue;
        line.commandAsWritten = commandOf(line.text);
        line.command = line.commandAsWritten.toUpper();
        if (line.command.startsWith(u'.')) {
            line.form = LineForm::Comment;
        } else if (line.command.startsWith(u':')) {
            line.form = LineForm::Label;
            // The key is the whole trimmed line upper-cased, not just the command, so ":Start
            // here" is stored as ":START HERE".
            const QString key = trimBlanks(line.text).toString().toUpper();
            // Only the first occurrence is kept, so a duplicate label resolves to its earliest
            // line; the stored number is 1-based.
            if (!labels_.contains(key))
                labels_.insert(key, int(i) + 1);
        } else if ((line.keyword = keywordOf(line.command)) != BlockKeyword::None) {
            // The keyword itself was already stored by the assignment in the condition.
            line.form = LineForm::Keyword;
        } else {
            line.form = LineForm::Action;
            line.parameters = parseParameters(line.text);
            // Action lines are counted again for the parameter copies taken from their text.
            weight_ += line.text.size() * 2;
        }
    }
    // Each kind gets lineCount + 2 slots, so any from in 1..lineCount+1 indexes directly; −1 marks
    // a slot not yet searched.
    for (auto& starts : blockStarts_)
        starts.assign(lines_.size() + 2, -1);
}

const ParsedLine& ParsedScript::line(int number) const
{
    if (number < 1 || number > int(lines_.size()))
        return emptyLine();
    return lines_[size_t(number - 1)];
}

int ParsedScript::findLabel(QStringView label) const
{
    // Only spaces are removed from the label itself; the line it is compared
    // with is trimmed of every blank and control character.
    qsizetype begin = 0;
    qsizetype end = label.size();
    // Tabs and other blanks around the label are kept and will then fail to match.
    while (begin < end && label[begin] == u' ')
        ++begin;
    while (end > begin && label[end - 1] == u' ')
        --end;
    QString key = label.mid(begin, end - begin).toString();
    if (!key.startsWith(u':'))
        key.prepend(u':');
    // No match gives 0, which no line has because line numbers start at 1.
    return labels_.value(key.toUpper(), 0);
}

int ParsedScript::blockStartBefore(int from, BlockKind kind) const
{
    // from may be one past the last line, for a search that starts after the script's end.
    if (from < 1 || from > int(lines_.size()) + 1)
        return 0;
    // A reference into the cache, so a result of 0 (not found) is stored too and is not searched
    // again.
    int& cached = blockStarts_[size_t(kind)][size_t(from)];
    if (cached >= 0)
        return cached;
    const QLatin1String end = kind == BlockKind::While ? QLatin1String("ENDWHILE") : QLatin1String("ENDLOOP");
    int level = 0;
    int found = 0;
    for (int n = from - 1; n >= 1; --n) {
        const QString& command = lines_[size_t(n - 1)].command;
        if (command == end) {
            ++level;
            continue;
        }
        // WHILE and WHILEEX both open a While block; only LOOP opens a Loop block.
        const bool opens = kind == BlockKind::While
            ? (command == QLatin1String("WHILE") || command == QLatin1String("WHILEEX"))
            : command == QLatin1String("LOOP");
        if (!opens)
            continue;
        if (level == 0) {
            found = n;
            break;
        }
        --level;
    }
    cached = found;
    return found;
}

const Action* ParsedScript::actionOf(const ParsedLine& line, const ActionRegistry& registry) const
{
    // The cache lives in mutable fields of a const line and is refreshed whenever the registry's
    // version differs from the one stored with it.
    if (line.resolvedIn != registry.version()) {
        line.action = registry.findAction(line.command);
        line.resolvedIn = registry.version();
    }
    return line.action;
}

}  // namespace tavrin
