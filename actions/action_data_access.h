#pragma once
// The file action services of a call (the null ones: the current folder, no
// library, an in-memory registry).
#include "actions/file_action_services.h"
#include "language/action_call.h"
#include "language/engine_services.h"
#include "variables/variable_store.h"

namespace tavrin {

inline FileActionServices& fileActionServices(ActionCall& call)
{
    return *call.services.fileActions;
}

// A file context in the publication's code page.
inline FileContext fileContext(ActionCall& call)
{
    return fileActionServices(call).context(call.variables().codePage());
}

// [LastError] = text; an empty text clears it.
inline void reportFileResult(ActionCall& call, const QString& error)
{
    if (error.isEmpty())
        call.variables().clearLastErrorText();
    else
        call.variables().setLastErrorText(error);
}

}  // namespace tavrin
