// The menu bar and the tray menu: built from the menu records, chosen items
// run their scripts, captions with variables follow them.
#include "window/work_form.h"
#include "window/work_form_support.h"

#include "window/dialog_setup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QBitmap>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextEdit>

#include "actions/embedded_files.h"
#include "actions/file_action_services.h"
#include "actions/registry_store.h"
#include "imaging/image_paint.h"
#include "language/action_request.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "imaging/image_cache.h"
#include "startup/publication_loader.h"
#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "window/instance_channel.h"
#include "hosts/object_factory.h"
#include "window/page_list.h"
#include "window/publication_switch.h"
#include "hosts/publication_clock.h"
#include "window/qt_event_pump.h"
#include "window/runtime_dialogs.h"
#include "window/shortcut_keys.h"
#include "window/splash_screen.h"
#include "window/window_placement.h"

namespace tavrin {

using namespace work_form;

namespace {

// The menu bar shows at most this many entries (the rest are left out).
constexpr qsizetype kMaxMenuBarEntries = 100;

}  // namespace

// Tag 23 is the menu bar and 24 the tray menu, as buildMenus handles them. Old menu-bar items are
// moved to menu -1 rather than removed, so buildMenus and changeMenuItem skip them while every
// item handle stays valid.
int TWorkForm::beginMenu(int tag)
{
    // A second menu bar replaces the first.
    if (tag == 23)
        for (MenuItemRecord& item : menuItems_)
            if (item.menu == 23)
                item.menu = -1;
    return tag;
}

int TWorkForm::addMenuItem(int menu, int parentItem, const QString& name)
{
    MenuItemRecord item;
    item.menu = menu;
    item.parent = parentItem;
    item.name = item.caption = name;
    menuItems_.push_back(item);
    // Handles are indexes into menuItems_; a parent counts only if it is an earlier handle.
    const int handle = int(menuItems_.size()) - 1;
    if (parentItem >= 0 && parentItem < handle)
        menuItems_[size_t(parentItem)].children.append(handle);
    return handle;
}

void TWorkForm::menuKey(int item, const description::KeyRow& row, const description::RecordValue& value)
{
    if (item < 0 || item >= int(menuItems_.size()) || !row.property)
        return;
    MenuItemRecord& r = menuItems_[size_t(item)];
    const QByteArray p(row.property);
    if (p == "Caption") {
        r.caption = value.text;
        // The raw caption is kept only when it names a variable; refreshMenuCaptions later
        // re-substitutes it.
        if (containsReference(value.text)) {
            r.rawCaption = value.text;
            // Watching every variable is switched on once, at the first such caption.
            if (!menuCaptionsUseVariables_)
                variables_.watchEveryVariable(true);  // captions follow any variable they name
            menuCaptionsUseVariables_ = true;
        }
    } else if (p == "Action") {
        r.action = value.text;
    } else if (p == "State") {
        // State bits as buildMenu reads them: 1 visible, 2 enabled, 4 checked, 8 checkable; e.g.
        // 11 is visible, enabled and checkable but unchecked.
        r.state = value.integer;
    } else if (p == "ShortCut") {
        r.shortcut = value.integer;
    } else if (p == "VarName") {
        r.varName = value.text;
    }
}

void TWorkForm::endMenu(int menu)
{
    buildMenus(menu);
}

QMenu* TWorkForm::trayMenu() const
{
    return trayMenu_;
}

void TWorkForm::buildMenus(int menu)
{
    QList<int> top;
    // Top-level items are those of this menu with no parent.
    for (int i = 0; i < int(menuItems_.size()); ++i)
        if (menuItems_[size_t(i)].menu == menu && menuItems_[size_t(i)].parent < 0)
            top.append(i);
    if (menu == 23) {
        // Qt lays the whole menu bar out again for every entry added or
        // removed: thousands of entries (a hostile description) would take
        // minutes, and no screen shows more than a few dozen.
        if (top.size() > kMaxMenuBarEntries)
            top.resize(kMaxMenuBarEntries);
        menuBar()->clear();
        for (int i : top) {
            MenuItemRecord& item = menuItems_[size_t(i)];
            // Variables are substituted once at build time; later changes come through
            // refreshMenuCaptions.
            const QString text = item.rawCaption.isEmpty()
                ? item.caption
                : substituteVariables(variables_, item.rawCaption, SubstitutionMode::Value);
            if (!item.children.isEmpty()) {
                QMenu* sub = menuBar()->addMenu(text);
                item.qaction = sub->menuAction();
                buildMenu(sub, item.children);
            } else {
                QAction* a = menuBar()->addAction(text);
                item.qaction = a;
                connect(a, &QAction::triggered, this, [this, i] { menuChosen(i); });
            }
            // Menu-bar entries get only visibility and enabling; check state and shortcuts are
            // applied only to items inside submenus and the tray menu.
            item.qaction->setVisible(item.state & 1);
            item.qaction->setEnabled(item.state & 2);
        }
        // The bar is hidden when it has no entries.
        menuBar()->setVisible(!top.isEmpty());
    } else if (menu == 24) {
        // The old tray menu and its actions are deleted and a new one built; the tray icon, if
        // any, is pointed at the new menu.
        delete trayMenu_;
        trayMenu_ = new QMenu(this);
        buildMenu(trayMenu_, top);
        if (tray_)
            tray_->setMenu(trayMenu_);
    }
}

QMenu* TWorkForm::buildMenu(QMenu* target, const QList<int>& items)
{
    for (int i : items) {
        MenuItemRecord& item = menuItems_[size_t(i)];
        // A "-" caption becomes a separator with no script, state or shortcut.
        if (item.caption == QLatin1String("-")) {
            item.qaction = target->addSeparator();
            continue;
        }
        const QString text = item.rawCaption.isEmpty()
            ? item.caption
            : substituteVariables(variables_, item.rawCaption, SubstitutionMode::Value);
        QAction* a = nullptr;
        if (!item.children.isEmpty()) {
            QMenu* sub = target->addMenu(text);
            a = sub->menuAction();
            buildMenu(sub, item.children);
        } else {
            a = target->addAction(text);
            connect(a, &QAction::triggered, this, [this, i] { menuChosen(i); });
        }
        item.qaction = a;
        a->setVisible(item.state & 1);
        a->setEnabled(item.state & 2);
        // The checked bit 4 is applied only when bit 8 makes the item checkable.
        if (item.state & 8) {
            a->setCheckable(true);
            a->setChecked(item.state & 4);
        }
        // A shortcut code of 0 means no shortcut.
        if (item.shortcut)
            a->setShortcut(shortcutFromCode(item.shortcut));
    }
    return target;
}

void TWorkForm::menuChosen(int index)
{
    if (closing_ || index < 0 || index >= int(menuItems_.size()))
        return;
    // The record is copied so its fields stay usable even if the script run changes menuItems_.
    const MenuItemRecord item = menuItems_[size_t(index)];
    if (!item.varName.isEmpty())
        variables_.assignVariable(item.varName,
                                  item.qaction && item.qaction->isChecked() ? QStringLiteral("Checked") : QString());
    runWindowScript(item.action, item.name, 0, event_kind::ObjectClick);
}

// Depth-first, case-insensitive; the first match, in menu order, is returned, and -1 when none.
int TWorkForm::findMenuItem(const QList<int>& items, const QString& name) const
{
    for (int i : items) {
        const MenuItemRecord& item = menuItems_[size_t(i)];
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
        if (const int inner = findMenuItem(item.children, name); inner >= 0)
            return inner;
    }
    return -1;
}

bool TWorkForm::changeMenuItem(const QString& name, MenuItemChange change)
{
    int found = -1;
    // The menu bar is searched before the tray menu, so a name used in both finds the menu-bar
    // item.
    for (int menu : {23, 24}) {
        QList<int> top;
        for (int i = 0; i < int(menuItems_.size()); ++i)
            if (menuItems_[size_t(i)].menu == menu && menuItems_[size_t(i)].parent < 0)
                top.append(i);
        if ((found = findMenuItem(top, name)) >= 0)
            break;
    }
    if (found < 0)
        return false;
    MenuItemRecord& item = menuItems_[size_t(found)];
    // A separator keeps its state.
    if (item.caption == QLatin1String("-"))
        return true;
    switch (change) {
    case MenuItemChange::Show: item.state |= 1; break;
    case MenuItemChange::Hide: item.state &= ~1; break;
    case MenuItemChange::Enable: item.state |= 2; break;
    case MenuItemChange::Disable: item.state &= ~2; break;
    }
    // An item never built has no action; only its stored state changes, and the next build applies
    // it.
    if (item.qaction) {
        item.qaction->setVisible(item.state & 1);
        item.qaction->setEnabled(item.state & 2);
    }
    return true;
}

void TWorkForm::refreshMenuCaptions(const QString& name)
{
    if (!menuCaptionsUseVariables_)
        return;
    // Matching is by case-insensitive substring of the raw caption, so a change to "Count" also
    // refreshes a caption naming "Counter"; items without a built action are skipped.
    for (MenuItemRecord& item : menuItems_)
        if (!item.rawCaption.isEmpty() && item.qaction && item.rawCaption.contains(name, Qt::CaseInsensitive))
            item.qaction->setText(substituteVariables(variables_, item.rawCaption, SubstitutionMode::Value));
}

}  // namespace tavrin
