// Evaluates arbitrary text as an expression with both decimal symbols and
// with general and fixed output.
#include <QtCore/QString>

#include <cstdint>

#include "variables/expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    tavrin::evaluateExpression(text, -1, u'.');
    tavrin::evaluateExpression(text, 2, u',');
    tavrin::evaluateExpression(text, 40, u'.');
    return 0;
}
