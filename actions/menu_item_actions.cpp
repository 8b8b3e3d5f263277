// ShowMenuItem, HideMenuItem, EnableMenuItem, DisableMenuItem: the window
// (MenuItemHost) finds the item by its name in the menu bar, then the tray
// menu; an unknown name is reported in [LastError].
#include "actions/action_families.h"
#include "hosts/menu_item_host.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

template <MenuItemChange change>
void menuItemAction(ActionCall& call)
{
    const QString name = call.parameter(1);
    if (call.services.menuItems->changeMenuItem(name, change))
        call.variables().clearLastErrorText();
    else
        call.variables().setLastErrorText(u'"' + name + QStringLiteral("\"||This menu item does not exist."));
}

}  // namespace

void registerMenuItemActions(HandlerBinder& bind)
{
    bind("ShowMenuItem", menuItemAction<MenuItemChange::Show>);
    bind("HideMenuItem", menuItemAction<MenuItemChange::Hide>);
    bind("EnableMenuItem", menuItemAction<MenuItemChange::Enable>);
    bind("DisableMenuItem", menuItemAction<MenuItemChange::Disable>);
}

}  // namespace tavrin
