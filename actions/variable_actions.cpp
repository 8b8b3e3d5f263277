// The variable actions: SetVar, DefineVar, ClearVariables, SaveVariables,
// LoadVariables, DeleteArray, GetArrayInfo. The store does the work.
#include "actions/action_families.h"
#include "language/action_call.h"
#include "language/parsed_script.h"
#include "variables/publication_files.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

// Values stored in String and Date variables are never evaluated.
bool evaluatesFor(VarType type)
{
    return type != VarType::String && type != VarType::Date;
}

void setVarAction(ActionCall& call)
{
    VariableStore& store = call.variables();
    // The name is prepared without evaluation.
    const QString name = call.prepare(1, ParameterKind::Variable, false).text;
    // The variable's type only decides whether the value is evaluated. Most
    // values (literal, one character, plain numbers) never are, and for
    // them the type lookup is skipped; the result is the same.
    PreparedParameter value = call.prepare(2, ParameterKind::Value, false);
    // The value is prepared a second time, now evaluated, only when it is not literal, is longer
    // than one character, is not a plain number in the store's decimal symbol, and belongs to a
    // variable that is neither String nor Date.
    if (!value.literal && value.text.size() > 1 && !isPlainNumber(value.text, store.decimalSymbol()) &&
        evaluatesFor(store.variableType(name)))
        value = call.prepare(2, ParameterKind::Value, true);
    store.assignVariable(name, value.text);
}

void defineVarAction(ActionCall& call)
{
    VariableStore& store = call.variables();
    const QString name = call.prepare(1, ParameterKind::Variable, false).text;
    const QString typeName = call.prepare(2, ParameterKind::Text, false).text;
    const QString format = call.prepare(3, ParameterKind::Text, false).text;
    const QString scope = call.prepare(4, ParameterKind::Text, false).text;
    const bool local = trimBlanks(scope).compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0;
    const bool changed = store.defineVariable(name, trimBlanks(typeName), trimBlanks(format), local);
    // When the definition changed nothing for a variable that is already defined, the initial
    // value is not applied, so a repeated DefineVar keeps the current value.
    if (!changed && store.variableType(name) != VarType::Undefined)
        return;
    // An empty initial value assigns nothing.
    if (call.raw(5).isEmpty())
        return;
    // The type is read after the definition, so whether the value is evaluated follows the type
    // just defined.
    const VarType type = store.variableType(name);
    store.assignVariable(name, call.prepare(5, ParameterKind::Value, evaluatesFor(type)).text);
}

void clearVariablesAction(ActionCall& call)
{
    QString list = call.parameter(1);
    // Commas become "|", so both serve as name separators for clearVariableList.
    list.replace(u',', u'|');
    call.variables().clearVariableList(list);
}

void saveVariablesAction(ActionCall& call)
{
    PublicationFiles* files = call.services.files;
    const QString& name = call.parameter(1);
    // The save path goes through the publication's host path when publication files exist.
    call.variables().saveVariablesToFile(files ? files->hostPath(name) : name);
}

void loadVariablesAction(ActionCall& call)
{
    call.variables().loadVariablesFromFile(call.parameter(1));
}

void deleteArrayAction(ActionCall& call)
{
    call.variables().deleteArray(call.parameter(1), call.parameter(2));
}

void getArrayInfoAction(ActionCall& call)
{
    VariableStore& store = call.variables();
    const ArrayBounds bounds = store.findArrayBounds(call.parameter(1));
    // Lowest and highest are written only for an array that was found; the count is always
    // written.
    if (bounds.found) {
        store.assignVariable(call.parameter(2), QString::number(bounds.lowest));
        store.assignVariable(call.parameter(3), QString::number(bounds.highest));
    }
    store.assignVariable(call.parameter(4), QString::number(bounds.count));
}

}  // namespace

void registerVariableActions(HandlerBinder& bind)
{
    bind("SetVar", setVarAction);
    bind("DefineVar", defineVarAction);
    bind("ClearVariables", clearVariablesAction);
    bind("SaveVariables", saveVariablesAction);
    bind("LoadVariables", loadVariablesAction);
    bind("DeleteArray", deleteArrayAction);
    bind("GetArrayInfo", getArrayInfoAction);
}

}  // namespace tavrin
