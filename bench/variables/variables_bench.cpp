// Substitutions, parameter preparations, evaluations and lookups per second
// on typical action text: what the interpreter does on every script line.
#include <benchmark/benchmark.h>

#include "variables/expression.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

using namespace tavrin;

namespace {

// Builds the shared store on the first call only: the static lambda runs once, so every benchmark
// sees Count=41, A=12, B=4 and Item0 to Item299, with ItemN holding N*3 (Item150 holds 450). The
// decimal symbol is '.'.
VariableStore& store()
{
    static VariableStore s;
    static bool filled = [] {
        s.system().setLocaleDecimalSymbol(u'.');
        s.assignVariable(u"Count", QStringLiteral("41"));
        s.assignVariable(u"A", QStringLiteral("12"));
        s.assignVariable(u"B", QStringLiteral("4"));
        // A realistic global list: a few hundred variables.
        for (int i = 0; i < 300; ++i)
            s.assignVariable(QStringLiteral("Item%1").arg(i), QString::number(i * 3));
        return true;
    }();
    (void)filled;
    return s;
}

// About 1 KB of text with 50 references.
QString longText()
{
    QString t;
    // Each of the 50 pieces reads like "The item number 7 is [Item7] and ", so every reference
    // names a variable the store holds.
    for (int i = 0; i < 50; ++i)
        t += QStringLiteral("The item number %1 is [Item%1] and ").arg(i);
    return t;
}

void substituteCount(benchmark::State& state)
{
    VariableStore& s = store();
    // The same text as prepareCount, here only substituted in number mode, so the two results show
    // what preparation adds.
    const QString text = QStringLiteral("[Count]+1");
    for (auto _ : state)
        benchmark::DoNotOptimize(substituteVariables(s, text, SubstitutionMode::Number));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(substituteCount);

void prepareCount(benchmark::State& state)
{
    VariableStore& s = store();
    const QString text = QStringLiteral("[Count]+1");
    for (auto _ : state)
        benchmark::DoNotOptimize(prepareParameter(s, text, ParameterKind::Value, true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(prepareCount);

void prepareFormula(benchmark::State& state)
{
    VariableStore& s = store();
    // With A=12 and B=4 this text substitutes to (12*3.5)/4, the text evaluateFormula times
    // without substitution; the difference between the two is the cost of the references.
    const QString text = QStringLiteral("([A]*3.5)/[B]");
    for (auto _ : state)
        benchmark::DoNotOptimize(prepareParameter(s, text, ParameterKind::Value, true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(prepareFormula);

void evaluateFormula(benchmark::State& state)
{
    const QString text = QStringLiteral("(12*3.5)/4");
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluateExpression(text, -1, u'.'));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(evaluateFormula);

void evaluateIncrement(benchmark::State& state)
{
    // The text that [Count]+1 becomes with Count=41, evaluated without any substitution.
    const QString text = QStringLiteral("41+1");
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluateExpression(text, -1, u'.'));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(evaluateIncrement);

void substituteLongText(benchmark::State& state)
{
    VariableStore& s = store();
    const QString text = longText();
    for (auto _ : state)
        benchmark::DoNotOptimize(substituteVariables(s, text, SubstitutionMode::Value));
    state.SetItemsProcessed(state.iterations());
    // text.size() counts UTF-16 code units, so the byte rate is characters per second.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(substituteLongText);

void lookup(benchmark::State& state)
{
    VariableStore& s = store();
    // Spelled with a lower-case first letter, while store() assigned the variable as Item150.
    const QString name = QStringLiteral("item150");
    for (auto _ : state)
        benchmark::DoNotOptimize(s.lookupVariable(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lookup);

// The loop body of "SetVar [i] [i]+1": prepare the name, prepare the value,
// assign.
void incrementLoopLine(benchmark::State& state)
{
    VariableStore& s = store();
    const QString name = QStringLiteral("[i]");
    const QString value = QStringLiteral("[i]+1");
    // Gives the name a starting value before the timed loop; each pass then prepares both
    // parameters and assigns, so the stored value changes on every pass.
    s.assignVariable(name, QStringLiteral("0"));
    for (auto _ : state) {
        const auto n = prepareParameter(s, name, ParameterKind::Variable, true);
        const auto v = prepareParameter(s, value, ParameterKind::Value, true);
        s.assignVariable(n.text, v.text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(incrementLoopLine);

}  // namespace

BENCHMARK_MAIN();
