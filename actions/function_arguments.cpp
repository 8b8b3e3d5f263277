/*
 * Substitutes Call's arguments into a script-language function body in one left-to-right scan that
 * tracks whether each character lies in code, a quoted string or a comment. At each occurrence of
 * the name, bindScriptArgument picks the form: escapedFor's characters, using that string's quote,
 * inside a string; elsewhere a whole literal from scriptStringLiteral or a bare number.
 * Occurrences inside comments are copied unchanged.
 */
#include "actions/function_arguments.h"

#include <QtCore/QRegularExpression>

namespace tavrin {

namespace {

// The characters of a string literal delimited by `quote`, escaped as JSON
// escapes them (every script language we run reads these escapes).
QString escapedFor(const QString& value, QChar quote)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        default:
            if (c == quote || c == u'"' || c == u'\'' || c == u'`' || c.unicode() < 0x20 || c == QChar(0x2028) ||
                c == QChar(0x2029) || (quote == u'`' && c == u'$'))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

bool isPlainNumber(const QString& value)
{
    // Up to 15 integer and 15 fraction digits, no leading zero, sign only '-', no exponent: "007"
    // or "1e3" is bound as a string literal instead.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,15})?$"));
    return number.match(value).hasMatch();
}

}  // namespace

QString scriptStringLiteral(const QString& value)
{
    return u'"' + escapedFor(value, u'"') + u'"';
}

QString bindScriptArgument(const QString& body, const QString& name, const QString& value, bool asNumber)
{
    if (name.isEmpty())
        return body;
    const QString outside = asNumber && isPlainNumber(value) ? value : scriptStringLiteral(value);
    QString out;
    out.reserve(body.size());
    // The lexical state of the body at each character: inside a quoted
    // string (its quote), a line comment, a block comment, or code.
    QChar quote;
    bool lineComment = false, blockComment = false;
    for (qsizetype i = 0; i < body.size();) {
        // The name is matched before its first character can change the state, so a name beginning
        // with a quote or slash is replaced rather than opening a string or comment.
        if (!lineComment && !blockComment && QStringView(body).mid(i).startsWith(name)) {
            out += quote.isNull() ? outside : escapedFor(value, quote);
            i += name.size();
            continue;
        }
        const QChar c = body[i];
        const QChar next = i + 1 < body.size() ? body[i + 1] : QChar();
        out += c;
        ++i;
        if (lineComment) {
            if (c == u'\n' || c == u'\r')
                lineComment = false;
        } else if (blockComment) {
            if (c == u'*' && next == u'/') {
                out += next;
                ++i;
                blockComment = false;
            }
        } else if (!quote.isNull()) {
            // The escaped character is copied unexamined, so \" inside a string does not end it.
            if (c == u'\\' && i < body.size()) {
                out += body[i];
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            quote = c;
        } else if (c == u'/' && next == u'/') {
            lineComment = true;
        } else if (c == u'/' && next == u'*') {
            out += next;
            ++i;
            blockComment = true;
        }
    }
    return out;
}

}  // namespace tavrin
