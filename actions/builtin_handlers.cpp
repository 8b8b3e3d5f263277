#include "actions/action_families.h"

namespace tavrin {

void registerBuiltinActionHandlers(ActionRegistry& registry)
{
    registerControlFlowActions(registry);
    registerVariableActions(registry);
    registerFileActions(registry);
    registerRegistryActions(registry);
    registerStringActions(registry);
    registerNavigationActions(registry);
    registerDialogActions(registry);
    registerPopupActions(registry);
}

}  // namespace tavrin
