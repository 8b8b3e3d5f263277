#pragma once
// The menu-item actions: the window finds the item by its name, depth first
// through the menu bar and then the tray menu, and changes it.
#include <QtCore/QString>

#include "hosts/host_ref.h"

namespace tavrin {

enum class MenuItemChange { Show, Hide, Enable, Disable };

class MenuItemHost {
public:
    virtual ~MenuItemHost() = default;
    // False when no item has that name (without regard to case). A
    // separator is found but not changed.
    virtual bool changeMenuItem(const QString& name, MenuItemChange change) = 0;
};

// No window: no menu item exists.
class NullMenuItemHost final : public MenuItemHost {
public:
    bool changeMenuItem(const QString&, MenuItemChange) override { return false; }
};
template <>
MenuItemHost& nullHost<MenuItemHost>();

}  // namespace tavrin
