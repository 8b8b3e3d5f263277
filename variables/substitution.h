#pragma once
// Text substitution: "[Name]" in action text becomes the variable's value,
// nested references first ("[Item[n]]"), "[#n]" the character n. Three modes
// (value, number, name) and the preparation of one action parameter by its
// kind (substitution, the literal prefix "!", expression evaluation of number
// and value parameters, resolution of file parameters).
#include "variables/variable_store.h"
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace tavrin {

enum class SubstitutionMode {
    Value,   // a missing variable gives empty text
    Number,  // every empty lookup, nested ones too, gives "0"
    Name,    // the outermost reference gives its (substituted) name, no lookup
};

// Parameter kinds of the action table.
enum class ParameterKind : quint8 {
    None = 0,
    Text = 1,
    Message = 2,
    Number = 3,
    Value = 4,
    PublicationFile = 5,
    Variable = 6,
    DataFile = 7,
    ObjectName = 8,
    MenuItem = 9,
    PluginFile = 10,
};

// True when the text holds "["; only such texts are substituted.
inline bool containsReference(QStringView text) { return text.contains(u'['); }

// The scan; "now" is taken once for the whole text.
QString substituteVariables(const VariableStore& store, QStringView text, SubstitutionMode mode);
// Trimmed, substituted in value mode when it holds "[", then passed through
// the test-run name map.
QString substituteFileName(const VariableStore& store, QStringView text);
// The value of one variable given as "Name" or "[Name]".
QString variableValue(const VariableStore& store, QStringView nameText);

struct PreparedParameter {
    QString text;
    bool literal = false;  // began with "!" (after substitution)
};
PreparedParameter prepareParameter(const VariableStore& store, const QString& parameter,
                                   ParameterKind kind, bool evaluate);

// Not empty; first character "-", blank, digit, "." or the decimal symbol;
// the others blank, digit, "." or the decimal symbol. Never evaluated.
bool isPlainNumber(QStringView text, QChar decimalSymbol);

}  // namespace tavrin
