// RegistryRead and RegistryWrite on the runtime's registry store.
#include "actions/action_data_access.h"
#include "actions/action_families.h"
#include "language/action_registry.h"

namespace tavrin {

namespace {

// Parameters 1 and 2 are the root text and the "key\name" path, and parameter 3 names the target
// variable. On failure the error goes to reportFileResult and the variable keeps its value. On
// success LastError is cleared, even when the value is missing and reads as empty.
void registryReadAction(ActionCall& call)
{
    FileActionServices& s = fileActionServices(call);
    const RegistryReadResult r =
        registryRead(*s.registry, call.parameter(1), call.parameter(2), call.variables().codePage());
    if (!r.ok) {
        reportFileResult(call, r.error);
        return;
    }
    call.variables().assignVariable(call.parameter(3), r.value);
    call.variables().clearLastErrorText();
}

// Parameter 3 is the text to store. The store's answer, "" on success or the reason, goes straight
// to reportFileResult, so a refused write sets the error text.
void registryWriteAction(ActionCall& call)
{
    FileActionServices& s = fileActionServices(call);
    reportFileResult(call,
                     registryWrite(*s.registry, call.parameter(1), call.parameter(2), call.parameter(3),
                                   call.variables().codePage()));
}

}  // namespace

void registerRegistryActions(HandlerBinder& bind)
{
    bind("RegistryRead", registryReadAction);
    bind("RegistryWrite", registryWriteAction);
}

}  // namespace tavrin
