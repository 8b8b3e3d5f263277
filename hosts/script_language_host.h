#pragma once
// The script engine behind functions written in a script language (a
// function file whose header names a language other than the action
// language). The engine offers the publication to the body as the object
// "Publication", its members also global (tvExecAction, tvGetVar,
// tvSetVar), and runs the body as one block of statements.
#include <QtCore/QString>

#include "hosts/host_ref.h"

namespace tavrin {

class BrowserToHost;  // language/browser_bridge.h

class ScriptLanguageHost {
public:
    virtual ~ScriptLanguageHost() = default;
    // Runs `body` in `language`; the empty text when it ran, else what went
    // wrong (an unknown language, a syntax error, an uncaught exception).
    virtual QString runScriptFunction(const QString& language, const QString& body, const QString& functionName,
                                      BrowserToHost& publication) = 0;
};

// No script engine: every language is unavailable.
class NullScriptLanguageHost final : public ScriptLanguageHost {
public:
    QString runScriptFunction(const QString& language, const QString& body, const QString& functionName,
                              BrowserToHost& publication) override;
};

// The message for a language no engine runs.
QString scriptLanguageUnavailableText(const QString& language);

template <>
ScriptLanguageHost& nullHost<ScriptLanguageHost>();

}  // namespace tavrin
