#pragma once
// Each action family binds its handlers to the rows of the action table.
// Adding an action is one handler function plus one bindHandler line in its
// family's register function; adding a family is one line in
// registerBuiltinActionHandlers.
namespace tavrin {

class ActionRegistry;

void registerControlFlowActions(ActionRegistry& registry);
void registerVariableActions(ActionRegistry& registry);
void registerFileActions(ActionRegistry& registry);
void registerRegistryActions(ActionRegistry& registry);
void registerStringActions(ActionRegistry& registry);
void registerNavigationActions(ActionRegistry& registry);
void registerDialogActions(ActionRegistry& registry);
void registerPopupActions(ActionRegistry& registry);

// Every family of this build.
void registerBuiltinActionHandlers(ActionRegistry& registry);

}  // namespace tavrin
