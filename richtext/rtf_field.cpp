/*
 * Splits field instructions into type, first argument and \l bookmark, applies them to a run's
 * character format, and builds HYPERLINK and MERGEFIELD instructions. quoted escapes exactly the
 * backslashes and quotes that readArgument unescapes, so an instruction built here parses back to
 * the same argument.
 */
#include "richtext/rtf_field.h"

#include "richtext/rich_text_format.h"

namespace tavrin::richtext {
namespace {

// Reads one argument at `i`: a quoted string (with \" and \\ escapes) or a
// word up to white space.
QString readArgument(const QString& s, qsizetype& i)
{
    // Skips leading white space; at the end of the input the result is empty and i stays at the
    // end.
    while (i < s.size() && s[i].isSpace())
        ++i;
    QString out;
    if (i < s.size() && s[i] == QLatin1Char('"')) {
        ++i;
        while (i < s.size() && s[i] != QLatin1Char('"')) {
            if (s[i] == QLatin1Char('\\') && i + 1 < s.size() &&
                (s[i + 1] == QLatin1Char('"') || s[i + 1] == QLatin1Char('\\')))
                ++i;
            out += s[i++];
        }
        // Steps over the closing quote.
        if (i < s.size())
            ++i;
    } else {
        while (i < s.size() && !s[i].isSpace())
            out += s[i++];
    }
    return out;
}

QString quoted(const QString& s)
{
    QString out = s;
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslashes added for the quotes.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

FieldInstructionParts parseFieldInstruction(const QString& instruction)
{
    FieldInstructionParts parts;
    qsizetype i = 0;
    // Upper-cased so that type checks also match hyperlink or Hyperlink.
    parts.type = readArgument(instruction, i).toUpper();
    while (i < instruction.size()) {
        while (i < instruction.size() && instruction[i].isSpace())
            ++i;
        if (i >= instruction.size())
            break;
        // A switch is a backslash and one character. \l, \o, \t, \b, \f and \* consume the
        // following argument and the others take none; only the value of \l is kept.
        if (instruction[i] == QLatin1Char('\\') && i + 1 < instruction.size()) {
            const QChar sw = instruction[i + 1];
            i += 2;
            const bool takesArgument = sw == QLatin1Char('l') || sw == QLatin1Char('o') || sw == QLatin1Char('t') ||
                sw == QLatin1Char('b') || sw == QLatin1Char('f') || sw == QLatin1Char('*');
            if (!takesArgument)
                continue;
            const QString value = readArgument(instruction, i);
            if (sw == QLatin1Char('l'))
                parts.bookmark = value;
            continue;
        }
        const QString value = readArgument(instruction, i);
        // Later plain words are read and dropped; only the first becomes the argument.
        if (parts.argument.isEmpty())
            parts.argument = value;
    }
    return parts;
}

void applyField(QTextCharFormat& format, const QString& instruction, int fieldId)
{
    format.setProperty(FieldInstruction, instruction);
    format.setProperty(FieldId, fieldId);
    const FieldInstructionParts parts = parseFieldInstruction(instruction);
    if (parts.type == QLatin1String("HYPERLINK")) {
        QString href = parts.argument;
        if (!parts.bookmark.isEmpty())
            href += QLatin1Char('#') + parts.bookmark;
        format.setAnchor(true);
        format.setAnchorHref(href);
    } else if (parts.type == QLatin1String("MERGEFIELD")) {
        format.setProperty(FieldName, parts.argument);
    }
}

QString hyperlinkInstruction(const QString& target)
{
    return QStringLiteral("HYPERLINK ") + quoted(target);
}
QString mergeFieldInstruction(const QString& name)
{
    return QStringLiteral("MERGEFIELD ") + quoted(name);
}

}  // namespace tavrin::richtext
