#include "objects/custom_window_objects.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "objects/object_layer.h"
#include "objects/object_window.h"
#include "objects/repositor.h"
#include "objects/tavrin_obj.h"
#include "window/page_list.h"

namespace tavrin {

namespace {

// The object sits on a page (not in a custom window) that is on the screen:
// the current page, or the master page shown under it.
bool onShownPage(const TTavrinObj& object)
{
    const TTavrinBackground* page = object.ownerPage();
    return page && page->isVisible();
}

}  // namespace

QWidget* CustomWindowObjects::findPageObject(const QString& name)
{
    if (!window_ || !window_->pages())
        return nullptr;
    const int current = window_->pages()->pageIndex();
    const std::vector<ObjectHostWindow::PageObject> objects = window_->pageObjects();
    const auto find = [&](bool currentPage) -> QWidget* {
        for (const ObjectHostWindow::PageObject& r : objects) {
            if ((r.page == current) != currentPage)
                continue;
            auto* o = dynamic_cast<TTavrinObj*>(r.widget);
            // Objects shown in custom windows have no page now.
            if (!o || !o->ownerPage() || o->name().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            return o;
        }
        return nullptr;
    };
    // The current page first, then every page in page order (the records
    // are in page order, the master page first).
    if (QWidget* o = find(true))
        return o;
    return find(false);
}

bool CustomWindowObjects::fillsParent(QWidget* object)
{
    const auto* o = dynamic_cast<TTavrinObj*>(object);
    return o && o->anchor() == TAlign::alClient;
}

bool CustomWindowObjects::isGroupOrContainer(QWidget* object)
{
    return dynamic_cast<TTavrinRepositor*>(object);
}

bool CustomWindowObjects::objectVisible(QWidget* object)
{
    const auto* o = dynamic_cast<TTavrinObj*>(object);
    return o ? o->visibleState() : !object->isHidden();
}

void CustomWindowObjects::setObjectVisible(QWidget* object, bool on)
{
    if (auto* o = dynamic_cast<TTavrinObj*>(object))
        o->setVisibleState(on);
    else
        object->setVisible(on);
}

void CustomWindowObjects::objectMoved(QWidget* object, bool intoWindow)
{
    auto* o = dynamic_cast<TTavrinObj*>(object);
    if (!o)
        return;
    // An object from a page not on the screen has released its heavy
    // controls: it makes them for the window; one given back to such a
    // page releases them again.
    if (onShownPage(*o))
        return;
    o->notice(intoWindow ? ObjectNotice::PageEnter : ObjectNotice::PageLeave, QString());
}

void CustomWindowObjects::alignObjects(QWidget* surface, QRect client)
{
    alignChildren(surface, client);
}

QWidget* CustomWindowObjects::mainWindow()
{
    return window_ ? window_->mainWindow() : nullptr;
}

QPoint CustomWindowObjects::fixedOrigin()
{
    QWidget* client = window_ ? window_->mainWindow()->centralWidget() : nullptr;
    if (!client)
        return {};
    QPoint origin = client->pos();
    if (auto* scroll = qobject_cast<QScrollArea*>(client))
        origin -= QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value());
    return origin;
}

void CustomWindowObjects::help()
{
    // The main window's F1: the publication's help file.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    if (window_)
        QApplication::sendEvent(window_->mainWindow(), &f1);
}

bool CustomWindowObjects::hotKey(QWidget* surface, QKeyEvent* event)
{
    return layer_.hotKey(surface, event);
}

}  // namespace tavrin
