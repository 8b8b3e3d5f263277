#include "actions/action_families.h"

namespace tavrin {

void registerBuiltinActionHandlers(ActionRegistry& registry)
{
    registerControlFlowActions(registry);
    registerVariableActions(registry);
}

}  // namespace tavrin
