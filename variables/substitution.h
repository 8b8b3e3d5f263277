#pragma once
// Text substitution: "[Name]" in action text becomes the variable's value,
// nested references first ("[Item[n]]"), "[#n]" the character n. Three modes
// (value, number, name) and the preparation of one action parameter by its
// kind (substitution, the literal prefix "!", expression evaluation of number
// and value parameters, resolution of file parameters).
#include "variables/variable_store.h"
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <memory>
#include <vector>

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

// True when the text holds `c`. A plain loop: parameters are short, and the
// library's search costs more than the scan for them.
inline bool holdsChar(QStringView text, char16_t c)
{
    for (QChar x : text)
        if (x.unicode() == c)
            return true;
    return false;
}

// True when the text holds "["; only such texts are substituted.
inline bool containsReference(QStringView text)
{
    return holdsChar(text, u'[');
}

// The scan; "now" is taken once for the whole text.
QString substituteVariables(const VariableStore& store, QStringView text, SubstitutionMode mode);
// Trimmed, substituted in value mode when it holds "[", then passed through
// the test-run name map.
QString substituteFileName(const VariableStore& store, QStringView text);
// The value of one variable given as "Name" or "[Name]".
// A variable name as written, with its outer brackets completed: a missing
// "[" or "]" at either end is added, then one more bracket evens out the
// counts (only one, whatever the difference).
QString bracketedName(QStringView nameText);

QString variableValue(const VariableStore& store, QStringView nameText);

// The shape of a raw parameter, worked out once when its script is parsed:
// whether it holds a reference at all and, for the common forms, its pieces:
// plain text and references ("[Name]", or names built from nested
// references such as "[A[i]]", at most four deep) that all close, with no
// stray "]" and no "[]". The values are still looked up on every
// substitution; only the scan of the text is saved. A name that comes out
// empty at run time (which the scan treats specially) sends the whole text
// through the scan.
class SubstitutionTemplate {
public:
    // nullptr when the text has another form (it then goes through the scan).
    static std::shared_ptr<const SubstitutionTemplate> compile(QStringView text);
    // The same result as substituteVariables(store, text, mode).
    QString substitute(const VariableStore& store, SubstitutionMode mode) const;
    // The name of a template that is one plain reference ("[Name]"), which
    // is what it substitutes to as a name; nullptr for other templates.
    const QString* plainReferenceName() const;

    struct Reference;
    struct Piece {
        QString text;                                // plain text before the reference
        std::shared_ptr<const Reference> reference;  // null after the last one
    };
    struct Reference {
        QString plainName;          // the name when it has no nested reference
        std::vector<Piece> pieces;  // otherwise the pieces that build it
    };

private:
    QString text_;
    std::vector<Piece> pieces_;
};

struct ParameterShape {
    bool hasReference = false;
    // No reference, no leading "!", and at most one character or a plain
    // number whatever the decimal symbol: every kind but the file kinds
    // prepares it as the text itself.
    bool asWritten = false;
    std::shared_ptr<const SubstitutionTemplate> flat;  // null: scan at run time
};
ParameterShape shapeOfParameter(QStringView parameter);

struct PreparedParameter {
    QString text;
    bool literal = false;  // began with "!" (after substitution)
};
PreparedParameter prepareParameter(const VariableStore& store, const QString& parameter, ParameterKind kind,
                                   bool evaluate);
// The text a parameter prepares as when that needs no work, so the caller
// can use it in place: the parameter itself when its shape says it prepares
// as written, or the name of a variable parameter that is one plain
// reference ("[Total]" names Total). nullptr otherwise (prepare it).
const QString* preparedInPlace(const QString& parameter, const ParameterShape& shape, ParameterKind kind);
// The same, with the parameter's shape worked out beforehand.
PreparedParameter prepareParameter(const VariableStore& store, const QString& parameter, const ParameterShape& shape,
                                   ParameterKind kind, bool evaluate);

// Not empty; first character "-", blank, digit, "." or the decimal symbol;
// the others blank, digit, "." or the decimal symbol. Never evaluated.
bool isPlainNumber(QStringView text, QChar decimalSymbol);

}  // namespace tavrin
