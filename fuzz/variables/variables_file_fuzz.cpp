// Reads arbitrary text as a variables file (what LoadVariables reads) into a
// store, twice, so lines that name variables already present are tried too.
#include <QtCore/QString>

#include <cstdint>

#include "variables/variable_store.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VariableStore store;
    store.defineVariable(u"N", u"Integer", u"", false);
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    store.loadVariablesFromText(text);
    store.loadVariablesFromText(text);
    return 0;
}
