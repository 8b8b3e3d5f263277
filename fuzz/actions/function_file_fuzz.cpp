// Reads arbitrary bytes as a function file: the header (Language=, Param=)
// and the body, every declared parameter bound into the body as a script
// argument, and the body parsed as an action-language script. A hostile
// argument must never change the body's lexical state (end a string or start
// a comment), so the state at the end of the body bound with a plain value
// and with a hostile one must be the same; a difference aborts, so the
// fuzzer reports it.
#include <QtCore/QString>

#include <cstdint>
#include <cstdlib>

#include "actions/function_arguments.h"
#include "language/action_registry.h"
#include "language/function_loader.h"
#include "language/parsed_script.h"

using namespace tavrin;

namespace {

struct LexState {
    QChar quote;
    bool lineComment = false;
    bool blockComment = false;
    bool operator==(const LexState& o) const
    {
        return quote == o.quote && lineComment == o.lineComment && blockComment == o.blockComment;
    }
};

// The script lexer's view of quotes and comments (the same rules the binder
// follows), run to the end of `text`.
LexState lexToEnd(const QString& text)
{
    LexState s;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        ++i;
        if (s.lineComment) {
            if (c == u'\n' || c == u'\r')
                s.lineComment = false;
        } else if (s.blockComment) {
            if (c == u'*' && next == u'/') {
                ++i;
                s.blockComment = false;
            }
        } else if (!s.quote.isNull()) {
            if (c == u'\\' && i < text.size())
                ++i;
            else if (c == s.quote)
                s.quote = QChar();
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            s.quote = c;
        } else if (c == u'/' && next == u'/') {
            s.lineComment = true;
        } else if (c == u'/' && next == u'*') {
            ++i;
            s.blockComment = true;
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ActionRegistry* registry = new ActionRegistry;
    static const QString hostile = QStringLiteral("\"'`\\\n\r/*//${x}*/") + QChar(0x2028) + QStringLiteral("\\");
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const FunctionDefinition function = parseFunctionFile(text);
    if (function.parameterCount < 0 || function.parameterCount > kMaxFunctionParameters)
        std::abort();
    if (!text.trimmed().startsWith(u'{') && function.body != text)
        std::abort();
    for (int i = 0; i < function.parameterCount; ++i) {
        const FunctionParameter& p = function.parameters[size_t(i)];
        const bool asNumber = p.kind == ParameterKind::Number;
        const QString plain = bindScriptArgument(function.body, p.name, QStringLiteral("x"), asNumber);
        const QString bound = bindScriptArgument(function.body, p.name, hostile, asNumber);
        if (!(lexToEnd(plain) == lexToEnd(bound)))
            std::abort();
    }
    const ParsedScript script(function.body);
    for (int n = 0; n <= script.lineCount() + 1; ++n) {
        const ParsedLine& line = script.line(n);
        script.blockStartBefore(n, BlockKind::While);
        if (line.form == LineForm::Action)
            script.actionOf(line, *registry);
    }
    return 0;
}
