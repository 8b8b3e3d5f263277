#pragma once
// Functions in a script language, run on Qt's JavaScript engine. The
// languages "JScript", "JavaScript" and "ECMAScript" are run; any other
// (VBScript, ...) is reported as not available. Each call gets an engine of
// its own, as each call of the original got a script control of its own, so
// nothing a function defines leaks into the next.
#include "hosts/script_language_host.h"

namespace tavrin {

class JsScriptHost final : public ScriptLanguageHost {
public:
    QString runScriptFunction(const QString& language, const QString& body, const QString& functionName,
                              BrowserToHost& publication) override;
    // Whether `language` is one this host runs.
    static bool runs(const QString& language);
};

}  // namespace tavrin
