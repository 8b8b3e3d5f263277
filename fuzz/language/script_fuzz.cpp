// Parses arbitrary text as a script: lines, commands, quoted parameters,
// labels, the backward block search from every line and the action lookup.
// Every quoted parameter is also substituted both ways (the pieces worked out
// at parse time and the full scan of the text) in every mode, and the
// integer shortcut of the evaluator is held to the parser; a difference
// aborts, so the fuzzer reports it.
#include <QtCore/QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "language/action_registry.h"
#include "language/parsed_script.h"
#include "variables/expression.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

using namespace tavrin;

namespace {

void checkParameter(const VariableStore& store, const QString& text, const ParameterShape& shape)
{
    if (shape.hasReference != text.contains(u'['))
        std::abort();
    for (SubstitutionMode mode : {SubstitutionMode::Value, SubstitutionMode::Number, SubstitutionMode::Name}) {
        const QString scanned = substituteVariables(store, text, mode);
        if (shape.flat && shape.flat->substitute(store, mode) != scanned)
            std::abort();
        long double value = 0;
        if (evaluatePlainIntegerExpression(scanned, u'.', value)) {
            const ExpressionResult parsed = evaluateExpressionParsed(scanned, -1, u'.');
            const ExpressionResult result = evaluateExpression(scanned, -1, u'.');
            if (parsed.status != ExpressionStatus::Ok || parsed.value != value || result.text != parsed.text ||
                std::signbit(parsed.value) != std::signbit(value))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VariableStore* store = [] {
        auto* s = new VariableStore;  // lives for the whole run
        s->system().setClock([] { return QDateTime(QDate(2020, 1, 1), QTime(12, 0)); });
        s->assignVariable(u"i", QStringLiteral("2"));
        s->assignVariable(u"c", QStringLiteral("-41"));
        s->assignVariable(u"Arr2", QStringLiteral("[i]"));
        s->assignVariable(u"A2", QStringLiteral("7*6"));
        return s;
    }();
    static const ActionRegistry* registry = new ActionRegistry;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const ParsedScript script(text);
    for (int n = 0; n <= script.lineCount() + 1; ++n) {
        const ParsedLine& line = script.line(n);
        script.blockStartBefore(n, BlockKind::While);
        script.blockStartBefore(n, BlockKind::Loop);
        if (line.form != LineForm::Action)
            continue;
        script.actionOf(line, *registry);
        if (line.parameters.count > kMaxParameters)
            std::abort();
        for (int p = 0; p < line.parameters.count; ++p)
            checkParameter(*store, line.parameters.values[size_t(p)], line.parameters.shapes[size_t(p)]);
    }
    script.findLabel(text.left(16));
    return 0;
}
