// BrowserGoTo ... BrowserSetElement: the web browser object's actions. The
// object is looked up as for every object action and [LastError] starts
// empty; an object of another kind does nothing; the browser's operations
// (hosts/browser_control.h) report what went wrong, which goes into
// [LastError].
#include "actions/action_families.h"
#include "actions/object_lookup.h"
#include "hosts/browser_control.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

const QString kNoControl = QStringLiteral("Action requires visible object.");

// Runs `operation` on the browser named by parameter 1: an object of
// another kind does nothing, a build without the web engine has no
// control to act on.
template <typename Operation>
void withBrowser(ActionCall& call, Operation operation)
{
    call.variables().clearLastErrorText();
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    if (!o || o->type() != ObjectType::WebBrowser)
        return;
    BrowserControl* browser = o->browser();
    guarded(call, [&] {
        BrowserResult result = browser ? operation(*browser) : BrowserResult{QString(), kNoControl};
        if (!result.error.isEmpty())
            call.variables().setLastErrorText(result.error);
    });
}

template <void (BrowserControl::*command)()>
void commandAction(ActionCall& call)
{
    withBrowser(call, [](BrowserControl& b) {
        (b.*command)();
        return BrowserResult{};
    });
}

template <BrowserResult (BrowserControl::*command)()>
void reportingAction(ActionCall& call)
{
    withBrowser(call, [](BrowserControl& b) { return (b.*command)(); });
}

void goToAction(ActionCall& call)
{
    withBrowser(call, [&](BrowserControl& b) {
        b.goTo(call.parameter(2));
        return BrowserResult{};
    });
}

void printAction(ActionCall& call)
{
    const QString options = call.count >= 2 ? call.parameter(2) : QString();
    withBrowser(call, [&](BrowserControl& b) { return b.print(options); });
}

void exportAction(ActionCall& call)
{
    withBrowser(call, [&](BrowserControl& b) {
        BrowserResult r = b.exportDocument();
        if (r.error.isEmpty())
            call.variables().assignVariable(call.parameter(2), r.value);
        return r;
    });
}

void loadFromStrAction(ActionCall& call)
{
    withBrowser(call, [&](BrowserControl& b) {
        b.loadDocumentText(call.parameter(2));
        return BrowserResult{};
    });
}

void execScriptAction(ActionCall& call)
{
    withBrowser(call, [&](BrowserControl& b) { return b.runPageScript(call.parameter(2), call.parameter(3)); });
}

void getElementAction(ActionCall& call)
{
    withBrowser(call, [&](BrowserControl& b) {
        BrowserResult r = b.accessPageElement(call.parameter(2), QString(), false);
        call.variables().assignVariable(call.parameter(3), r.value);
        return r;
    });
}

void setElementAction(ActionCall& call)
{
    withBrowser(call, [&](BrowserControl& b) { return b.accessPageElement(call.parameter(2), call.parameter(3), true); });
}

}  // namespace

void registerBrowserActions(HandlerBinder& bind)
{
    bind("BrowserGoTo", goToAction);
    bind("BrowserBack", commandAction<&BrowserControl::back>);
    bind("BrowserForward", commandAction<&BrowserControl::forward>);
    bind("BrowserHome", commandAction<&BrowserControl::home>);
    bind("BrowserSearch", reportingAction<&BrowserControl::search>);
    bind("BrowserStop", commandAction<&BrowserControl::stop>);
    bind("BrowserFind", reportingAction<&BrowserControl::find>);
    bind("BrowserPrint", printAction);
    bind("BrowserExport", exportAction);
    bind("BrowserLoadFromStr", loadFromStrAction);
    bind("BrowserExecScript", execScriptAction);
    bind("BrowserGetElement", getElementAction);
    bind("BrowserSetElement", setElementAction);
}

}  // namespace tavrin
