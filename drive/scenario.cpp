/*
 * Turns scenario text into checked commands. parseScenario splits the text into lines and skips
 * blank and "#" lines. It breaks each remaining line into words with splitScenarioLine and looks
 * up the first word, or "expect" plus a second word, in a table that fixes the verb and its
 * argument count. Advance, drag and key arguments get further checks, and their numbers are stored
 * in the command. The first bad line ends the parse with a "line N:" error and an empty command
 * list.
 */
#include "drive/scenario.h"

#include <QtCore/QRegularExpression>

#include "platform/key_text.h"

namespace tavrin::drive {

namespace {

// The command table: the word, the verb and the number of arguments.
struct CommandRow {
    const char* word;
    Verb verb;
    int args;
};

// Words here are lower case and matched exactly, so the caller lowers the command word first; that
// makes command words case-insensitive.
constexpr CommandRow kCommands[] = {
    {"wait", Verb::Wait, 0},
    {"click", Verb::Click, 1},
    {"rclick", Verb::RightClick, 1},
    {"dblclick", Verb::DoubleClick, 1},
    {"drag", Verb::Drag, 3},
    {"hover", Verb::Hover, 1},
    {"leave", Verb::Leave, 1},
    {"focus", Verb::Focus, 1},
    {"type", Verb::Type, 1},
    {"key", Verb::Key, 1},
    {"answer", Verb::Answer, 1},
    {"advance", Verb::Advance, 1},
    {"menu", Verb::Menu, 1},
    {"var", Verb::Var, 1},
    {"page", Verb::Page, 0},
    {"screenshot", Verb::Screenshot, 1},
    {"quit", Verb::Quit, 0},
};

// "expect var NAME VALUE" and "expect page NAME".
constexpr CommandRow kExpectations[] = {
    {"var", Verb::ExpectVar, 2},
    {"page", Verb::ExpectPage, 1},
};

// Linear search; null when no row matches, which the caller turns into an error.
template <std::size_t N>
const CommandRow* findRow(const CommandRow (&table)[N], const QString& word)
{
    for (const CommandRow& row : table)
        if (word == QLatin1String(row.word))
            return &row;
    return nullptr;
}

// Wording for count errors: 0 gives "no argument", 3 gives "3 arguments".
QString argumentCount(int n)
{
    return n == 0 ? QStringLiteral("no argument")
        : n == 1  ? QStringLiteral("1 argument")
                  : QStringLiteral("%1 arguments").arg(n);
}

}  // namespace

bool splitScenarioLine(const QString& line, QStringList& words, QString* error)
{
    words.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        // Only spaces and tabs count as blanks; runs of them separate words.
        while (i < n && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= n)
            break;
        QString word;
        // A quoted word may hold blanks or be empty; a doubled quote adds one quote, so "a ""b"""
        // gives a "b".
        if (line[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        word += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word += line[i++];
            }
            if (!closed) {
                if (error)
                    *error = QStringLiteral("missing closing quote");
                return false;
            }
            // Text glued to a closing quote, as in "a"b, is refused rather than joined.
            if (i < n && line[i] != u' ' && line[i] != u'\t') {
                if (error)
                    *error = QStringLiteral("a blank must follow a closing quote");
                return false;
            }
        } else {
            // An unquoted word runs to the next blank; a quote inside it is an ordinary character.
            while (i < n && line[i] != u' ' && line[i] != u'\t')
                word += line[i++];
        }
        words.append(word);
    }
    return true;
}

ScenarioParse parseScenario(const QString& text)
{
    ScenarioParse result;
    // CRLF, CR and LF each end a line, so line numbers match the file whatever its line endings.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = int(index) + 1;
        const QString trimmed = lines[index].trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // Drops any commands already gathered, so a parse gives either every command or only the
        // error.
        auto fail = [&](const QString& why) {
            result.error = QStringLiteral("line %1: %2").arg(lineNumber).arg(why);
            result.commands.clear();
            return result;
        };
        QStringList words;
        QString why;
        if (!splitScenarioLine(trimmed, words, &why))
            return fail(why);
        // Only command words are lowered; arguments keep their case.
        const QString word = words.takeFirst().toLower();
        const CommandRow* row = nullptr;
        if (word == QLatin1String("expect")) {
            if (words.isEmpty())
                return fail(QStringLiteral("expect needs \"var\" or \"page\""));
            const QString what = words.takeFirst().toLower();
            row = findRow(kExpectations, what);
            if (!row)
                return fail(QStringLiteral("expect needs \"var\" or \"page\", not \"%1\"").arg(what));
            if (words.size() != row->args)
                return fail(QStringLiteral("expect %1 takes %2").arg(what, argumentCount(row->args)));
        } else {
            row = findRow(kCommands, word);
            if (!row)
                return fail(QStringLiteral("unknown command \"%1\"").arg(word));
            if (words.size() != row->args)
                return fail(QStringLiteral("%1 takes %2").arg(word, argumentCount(row->args)));
        }
        ScenarioCommand command;
        command.line = lineNumber;
        command.verb = row->verb;
        command.args = words;
        if (row->verb == Verb::Advance) {
            bool ok = false;
            // A sign is accepted by the conversion, so "-5" is refused only by the check below;
            // "0" is allowed.
            command.milliseconds = words[0].toLongLong(&ok);
            if (!ok || command.milliseconds < 0)
                return fail(QStringLiteral("advance needs a number of milliseconds"));
        }
        if (row->verb == Verb::Drag) {
            bool okX = false, okY = false;
            command.dx = words[1].toInt(&okX);
            command.dy = words[2].toInt(&okY);
            // "drag box 40 -10" gives dx 40 and dy -10; offsets beyond 32767 either way are
            // refused.
            if (!okX || !okY || qAbs(command.dx) > 32767 || qAbs(command.dy) > 32767)
                return fail(QStringLiteral("drag needs a name and two whole numbers of pixels"));
        }
        if (row->verb == Verb::Key) {
            QString keyError;
            // The key text is parsed only to check it, so a bad key fails before the run; the
            // command keeps the text itself.
            if (!parseKeyText(words[0], &keyError))
                return fail(keyError);
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

}  // namespace tavrin::drive
