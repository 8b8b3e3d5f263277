// Substitutes arbitrary text in every mode and prepares it as every kind of
// parameter, against a store holding a few variables (some of them holding
// brackets), and assigns through the text as a variable name.
#include <QtCore/QString>

#include <cstdint>

#include "variables/substitution.h"
#include "variables/variable_store.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VariableStore* store = [] {
        auto* s = new VariableStore;  // lives for the whole run
        s->system().setClock([] { return QDateTime(QDate(2020, 1, 1), QTime(12, 0)); });
        s->assignVariable(u"i", QStringLiteral("2"));
        s->assignVariable(u"Arr2", QStringLiteral("[i]"));
        s->assignVariable(u"x", QStringLiteral("x"));
        s->defineVariable(u"N", u"Integer", u"", false);
        s->defineVariable(u"D", u"Date", u"yyyy-mm-dd", false);
        return s;
    }();
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    substituteVariables(*store, text, SubstitutionMode::Value);
    substituteVariables(*store, text, SubstitutionMode::Number);
    substituteVariables(*store, text, SubstitutionMode::Name);
    for (int kind = 0; kind <= 10; ++kind)
        prepareParameter(*store, text, ParameterKind(kind), true);
    // Writes go to typed variables only, so the store does not grow.
    store->assignVariable(u"N", text);
    store->assignVariable(u"D", text);
    store->variableType(text);
    return 0;
}
