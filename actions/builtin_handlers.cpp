/*
 * Binds the handlers of every built-in action family to the action table through one shared
 * HandlerBinder, so names from any family that match no row end up in a single list. The asserting
 * wrapper turns a non-empty list into a failure in debug builds.
 */
#include "actions/action_families.h"

namespace tavrin {

QStringList bindBuiltinActionHandlers(ActionRegistry& registry)
{
    // One binder for all families, so its unmatched list covers the whole build and is returned
    // only after the last family has bound.
    HandlerBinder bind(registry);
    registerControlFlowActions(bind);
    registerFunctionActions(bind);
    registerVariableActions(bind);
    registerFileActions(bind);
    registerRegistryActions(bind);
    registerStringActions(bind);
    registerNavigationActions(bind);
    registerDialogActions(bind);
    registerPopupActions(bind);
    registerObjectActions(bind);
    registerListBoxActions(bind);
    registerPictureActions(bind);
    registerMenuItemActions(bind);
    registerInternetActions(bind);
    registerUtilityActions(bind);
    registerProgramActions(bind);
    registerTimerAndPlayerActions(bind);
    registerMediaActions(bind);
    registerBrowserActions(bind);
    registerPrintActions(bind);
    registerSearchActions(bind);
    registerFlashActions(bind);
    return bind.unmatched();
}

void registerBuiltinActionHandlers(ActionRegistry& registry)
{
    // Q_ASSERT_X compiles away in release builds, so there the list goes unchecked;
    // [[maybe_unused]] keeps that build free of an unused-variable warning.
    [[maybe_unused]] const QStringList unmatched = bindBuiltinActionHandlers(registry);
    Q_ASSERT_X(unmatched.isEmpty(), "registerBuiltinActionHandlers", "a handler is bound to no action");
}

}  // namespace tavrin
