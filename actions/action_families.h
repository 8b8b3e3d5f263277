#pragma once
// Each action family binds its handlers to the rows of the action table by
// name. Adding an action is one handler function plus one bind line in its
// family's register function; adding a family is one line in
// bindBuiltinActionHandlers. A name that matches no row is kept and reported,
// so a misspelt bind fails the action-table test instead of leaving an action
// without its handler.
#include <QtCore/QStringList>

#include "language/action_registry.h"

namespace tavrin {

class HandlerBinder {
public:
    explicit HandlerBinder(ActionRegistry& registry) : registry_(registry) {}
    void operator()(const char* name, ActionHandler handler)
    {
        if (!registry_.bindHandler(name, handler))
            unmatched_.append(QString::fromLatin1(name));
    }
    const QStringList& unmatched() const { return unmatched_; }

private:
    ActionRegistry& registry_;
    QStringList unmatched_;
};

void registerControlFlowActions(HandlerBinder& bind);
void registerFunctionActions(HandlerBinder& bind);
void registerVariableActions(HandlerBinder& bind);
void registerFileActions(HandlerBinder& bind);
void registerRegistryActions(HandlerBinder& bind);
void registerStringActions(HandlerBinder& bind);
void registerNavigationActions(HandlerBinder& bind);
void registerDialogActions(HandlerBinder& bind);
void registerPopupActions(HandlerBinder& bind);
void registerObjectActions(HandlerBinder& bind);
void registerListBoxActions(HandlerBinder& bind);
void registerPictureActions(HandlerBinder& bind);
void registerMenuItemActions(HandlerBinder& bind);
void registerInternetActions(HandlerBinder& bind);
void registerUtilityActions(HandlerBinder& bind);
void registerProgramActions(HandlerBinder& bind);
void registerTimerAndPlayerActions(HandlerBinder& bind);
void registerMediaActions(HandlerBinder& bind);
void registerBrowserActions(HandlerBinder& bind);
void registerPrintActions(HandlerBinder& bind);
void registerSearchActions(HandlerBinder& bind);
void registerFlashActions(HandlerBinder& bind);

// Every family of this build; the names bound that match no row of the table
// (none in a correct build).
[[nodiscard]] QStringList bindBuiltinActionHandlers(ActionRegistry& registry);
// The same for callers that trust the build (the test of the table checks it).
void registerBuiltinActionHandlers(ActionRegistry& registry);

}  // namespace tavrin
