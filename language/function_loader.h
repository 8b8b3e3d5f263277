#pragma once
// Function files: a script kept in a file of its own and run by Call. A file
// whose first line is "{Tavrin Function}" starts with a header (Language=,
// Param=name|kind, up to a line "End"); anything else is all body, in the
// action language, without parameters. The loader keeps the one function
// loaded last, so calling the same function again reads nothing.
#include <QtCore/QString>

#include <array>
#include <functional>
#include <optional>

#include "variables/substitution.h"  // ParameterKind

namespace tavrin {

struct FunctionParameter {
    QString name;  // as written in the body, for example "[Result]"
    ParameterKind kind = ParameterKind::Text;
};

struct FunctionDefinition {
    QString language = QStringLiteral("Tavrin");
    QString body;
    int parameterCount = 0;  // 0 to kMaxFunctionParameters
    std::array<FunctionParameter, 9> parameters;
};

constexpr int kMaxFunctionParameters = 9;

// Splits a function file's text into its header and body.
FunctionDefinition parseFunctionFile(const QString& text);
// "Number" 3, "Mixed" 4, "FileName" 5, "Variable" 6, "DataFile" 7; any other
// name (or none) is text.
ParameterKind functionParameterKind(QStringView name);
// Whether `language` is the action language ("Tavrin", any case).
bool isActionLanguage(const QString& language);

class TFunctionLoader {
public:
    // Reads a function file's text by its (prepared) name; nothing when it
    // cannot be read.
    using Reader = std::function<std::optional<QString>(const QString& name)>;

    // Makes `name` the loaded function; true when it is available. The same
    // name as the loaded one (ignoring ASCII case) reads nothing.
    bool loadFunction(const QString& name, const Reader& read);
    // Forgets the loaded function (a new publication run).
    void reset();

    const QString& name() const { return name_; }
    const FunctionDefinition& function() const { return function_; }

private:
    QString name_;
    bool loaded_ = false;
    FunctionDefinition function_;
};

}  // namespace tavrin
