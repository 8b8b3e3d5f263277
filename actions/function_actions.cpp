// Call: runs a function file. The function is loaded (the loader keeps the
// last one), its declared parameters are bound to the line's arguments, and
// the body runs in the action language on the interpreter or in a script
// language on the script engine.
#include <QtCore/QFile>

#include "actions/action_families.h"
#include "actions/function_arguments.h"
#include "language/action_call.h"
#include "language/action_eval.h"
#include "language/browser_bridge.h"
#include "language/function_loader.h"
#include "language/interpreter.h"
#include "language/interpreter_errors.h"
#include "platform/path_resolver.h"
#include "variables/publication_files.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

// A function file larger than this is refused rather than read into memory.
constexpr qint64 kMaxFunctionFileSize = 16 * 1024 * 1024;

// The function's text: a member of the library, else a file on disk (in a
// test run a name without a drive is found in the functions folder).
std::optional<QString> readFunctionText(const EngineServices& services, const QString& name)
{
    VariableStore& store = *services.variables;
    const PublicationFiles* files = services.files;
    if (files)
        if (std::optional<QByteArray> member = files->loadMember(name))
            return store.codePage().decode(*member);
    QString path;
    const QString folder = services.host->functionsFolder();
    if (services.host->testRunMode() != 0 && !folder.isEmpty() && PathResolver::drivePart(name).isEmpty() &&
        !name.startsWith(u'/'))
        path = PathResolver(folder).resolve(name);
    else
        path = files ? files->hostPath(name) : name;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFunctionFileSize)
        return std::nullopt;
    const QByteArray data = file.read(kMaxFunctionFileSize + 1);
    if (file.error() != QFileDevice::NoError || data.size() > kMaxFunctionFileSize)
        return std::nullopt;
    return store.codePage().decode(data);
}

void callAction(ActionCall& call)
{
    Interpreter& interpreter = *call.services.interpreter;
    VariableStore& store = call.variables();
    const QString name = call.prepare(1, ParameterKind::PublicationFile, false).text;
    TFunctionLoader& loader = interpreter.functionLoader();
    const EngineServices& services = call.services;
    if (!loader.loadFunction(name, [&](const QString& n) { return readFunctionText(services, n); })) {
        call.fail(script_error::NoSuchFunction, name);
        return;
    }
    // A copy: the arguments are bound into this call's body, never into the
    // loader's text (the next call of the same function reads that again).
    const FunctionDefinition function = loader.function();
    const int declared = function.parameterCount;
    if (declared > 0 && call.count != declared + 1) {
        call.fail(script_error::ParameterCount, QString::number(declared));
        return;
    }
    const bool actionLanguage = isActionLanguage(function.language);
    QString body = function.body;
    std::vector<std::pair<QString, QString>> locals;
    for (int i = 0; i < declared; ++i) {
        const FunctionParameter& p = function.parameters[size_t(i)];
        const QString value = call.prepare(i + 2, p.kind, true).text;
        if (p.kind == ParameterKind::Variable) {
            // The body reads and writes the caller's variable by its name.
            if (!p.name.isEmpty())
                body.replace(p.name, u'[' + store.normalizeVariableName(value) + u']');
        } else if (!actionLanguage) {
            body = bindScriptArgument(body, p.name, value, p.kind == ParameterKind::Number);
        } else {
            locals.emplace_back(p.name, value);
        }
    }
    if (actionLanguage) {
        if (!interpreter.runFunction(body, call.run.runFlags(), loader.name(), locals))
            call.fail(script_error::NestedTooDeeply, QString::number(Interpreter::kMaxNestedRuns));
        return;
    }
    // Keep the loader's name: the body may call another function.
    const QString functionName = loader.name();
    BrowserToHost publication(interpreter, store, function.language);
    const QString error =
        call.services.scriptLanguages->runScriptFunction(function.language, body, functionName, publication);
    if (!error.isEmpty())
        store.setLastErrorText(error);
}

}  // namespace

void registerFunctionActions(HandlerBinder& bind)
{
    bind("Call", callAction);
}

}  // namespace tavrin
