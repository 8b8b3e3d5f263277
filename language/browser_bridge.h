#pragma once
// BrowserToHost: the one small automation object through which web pages
// (a web browser object's page, as its window.external) and functions
// written in a script language talk to the publication: run action text,
// read a variable, write a variable. QtCore only; the web engine's side of
// the bridge lives with the browser object.
#include <QtCore/QPointer>
#include <QtCore/QString>

class QObject;

namespace tavrin {

class Interpreter;
class VariableStore;

class BrowserToHost {
public:
    // Not attached: the actions run at once, as a script-language
    // function's (event kind 60), with `language` as the source name.
    BrowserToHost(Interpreter& interpreter, VariableStore& variables, QString language = QString());
    // Attached to a browser object: the actions are queued to `browser` as
    // its page calls (event kind 20), restricted when `restricted` says so
    // at the time of the call.
    BrowserToHost(Interpreter& interpreter, VariableStore& variables, QObject* browser, bool restricted);

    void tvExecAction(const QString& action);
    // The variable's value ("Name" or "[Name]"); empty when undefined.
    QString tvGetVar(const QString& name) const;
    void tvSetVar(const QString& name, const QString& value);

private:
    Interpreter& interpreter_;
    VariableStore& variables_;
    QString language_;
    QPointer<QObject> browser_;
    bool attached_ = false;
    bool restricted_ = false;
};

}  // namespace tavrin
