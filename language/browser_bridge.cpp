/*
 * Carries requests from web pages and script-language functions to the publication. When attached
 * to a browser object, action text is posted onto that object's event queue. Otherwise it runs at
 * once through the interpreter. Variable reads and writes go straight to the variable store in
 * both cases.
 */
#include "language/browser_bridge.h"

#include <QtCore/QObject>

#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin {

BrowserToHost::BrowserToHost(Interpreter& interpreter, VariableStore& variables, QString language)
    : interpreter_(interpreter), variables_(variables), language_(std::move(language))
{}

BrowserToHost::BrowserToHost(Interpreter& interpreter, VariableStore& variables, QObject* browser, bool restricted)
    : interpreter_(interpreter), variables_(variables), browser_(browser), attached_(true), restricted_(restricted)
{}

void BrowserToHost::tvExecAction(const QString& action)
{
    if (attached_) {
        // A page never waits for a script: it runs later, as the object's
        // event. A browser object that went takes no more calls.
        if (browser_)
            Interpreter::queueScript(browser_, action, event_kind::WebPageCall,
                                     restricted_ ? run_flag::WebRestricted : 0);
        return;
    }
    // Runs in place inside the interpreter's guarded call, as a function event of the publication,
    // with the language given at construction as the source name.
    interpreter_.guarded([&] {
        interpreter_.runScript(action, 0, event_kind::Function, object_type::Publication, language_);
    });
}

QString BrowserToHost::tvGetVar(const QString& name) const
{
    return variableValue(variables_, name);
}

void BrowserToHost::tvSetVar(const QString& name, const QString& value)
{
    variables_.assignVariable(name, value);
}

}  // namespace tavrin
