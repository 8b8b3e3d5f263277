/*
 * Serves as the window's object factory. It creates catalogue objects, hands them their key rows
 * and their end of reading, orders their tab stops and turns window notices into object notices.
 * attachWindow binds the context, custom windows, lookup and motion to a window and hangs lookup
 * and motion on the interpreter's services; detach and the destructor take them off again. A
 * variable change goes only to the objects the context's index lists as dependents. Key presses
 * become shortcut codes matched against hot keys, and page surfaces are watched so that aligned
 * children follow their size.
 */
#include "objects/object_layer.h"

#include "variables/variable_store.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include <algorithm>

#include "description/publication_settings.h"
#include "language/interpreter.h"
#include "objects/custom_window_objects.h"
#include "objects/object_catalogue.h"
#include "objects/object_families.h"
#include "objects/object_window.h"
#include "objects/repositor.h"
#include "startup/container_library.h"
#include "window/form_object_window.h"
#include "window/page_list.h"
#include "window/shortcut_keys.h"

namespace tavrin {

namespace {

// Depth-first in child order: each object is checked before the objects inside it. A hidden or
// disabled object is skipped together with everything it contains, and a code of 0 never matches.
TTavrinObj* findHotKeyIn(QWidget* parent, int code)
{
    for (TTavrinObj* o : childObjects(parent)) {
        if (!o->visibleState() || !o->isEnabled())
            continue;
        if (o->hotKey() == code && code != 0)
            return o;
        // Only repositors are searched inside; the children of other objects are not looked at.
        if (dynamic_cast<TTavrinRepositor*>(o))
            if (TTavrinObj* inner = findHotKeyIn(o, code))
                return inner;
    }
    return nullptr;
}

}  // namespace

ObjectLayer::ObjectLayer(VariableStore& variables, Interpreter& interpreter)
    : context_(variables, interpreter), motion_(interpreter.services(), nullptr)
{}

ObjectLayer::~ObjectLayer()
{
    // Unhooks this layer's lookup and motion from the services as detach does, for a layer
    // destroyed while still attached.
    EngineServices& services = context_.interpreter().services();
    services.objects.resetIf(lookup_);
    services.transitions.resetIf(motion_);
    services.movers.resetIf(motion_);
}

void ObjectLayer::attach(TWorkForm& form)
{
    formWindow_ = std::make_unique<FormObjectWindow>(form);
    attachWindow(*formWindow_);
}

void ObjectLayer::attachWindow(ObjectHostWindow& window)
{
    window_ = &window;
    context_.setWindow(&window);
    // Objects reach variable changes only through the index, which tells the
    // store the names they show.
    context_.variables().setBroadcastWatchedOnly(true);
    // On a later attach the existing custom-window objects are kept and only moved to the new
    // window.
    if (customWindows_)
        customWindows_->setWindow(&window);
    else
        customWindows_ = std::make_unique<CustomWindowObjects>(&window, *this);
    window.setCustomWindowSite(customWindows_.get());
    lookup_.setWindow(&window);
    motion_.setWindow(&window);
    EngineServices& services = context_.interpreter().services();
    services.objects = lookup_;
    services.transitions = motion_;
    services.movers = motion_;
    // The listener captures this; once detach has cleared window_ it ignores every notice.
    window.addNoticeListener([this](ObjectNotice notice, int page, const QString& variable) {
        if (!window_)
            return;
        if (notice == ObjectNotice::VariableChanged) {
            // The window tells the page and the master page shown with it;
            // the index reaches every dependent object once.
            if (page == 0 && window_->pages()->pageIndex() != 0)
                return;
            variableChanged(variable);
            return;
        }
        // Cursors are loaded on page 0's after-load notice, before that notice goes on to the
        // page's objects.
        if (notice == ObjectNotice::AfterLoad && page == 0)
            loadCursors();
        // A notice for a page index with no page is dropped.
        TTVPage* p = window_->pages()->pageAt(page);
        if (p)
            pageNotice(notice, p->surface(), variable);
    });
}

void ObjectLayer::detach()
{
    if (!window_)
        return;
    // Called first in the window's destructor: its pop-up host is still
    // there to forget the site; the objects and custom windows destroyed
    // after it reach nothing of the window (the custom windows keep the
    // site itself until they close).
    window_->setCustomWindowSite(nullptr);
    window_ = nullptr;
    EngineServices& services = context_.interpreter().services();
    services.objects.resetIf(lookup_);
    services.transitions.resetIf(motion_);
    services.movers.resetIf(motion_);
    // Motion loses its window only after it is off the services; setWindow drops the movers
    // without running their end scripts.
    motion_.setWindow(nullptr);
    lookup_.setWindow(nullptr);
    context_.windowGone();
    customWindows_->setWindow(nullptr);
    formWindow_.reset();
}

void ObjectLayer::loadCursors()
{
    if (!window_ || !window_->library())
        return;
    // A name that is empty, a file that is not found or an image that does not load all leave the
    // standard cursor. A member extracted for the load is deleted again once the pixmap is read.
    auto load = [this](const QString& name, const QCursor& fallback) {
        if (name.isEmpty())
            return fallback;
        ContainerLibrary* library = window_->library();
        const ObtainResult r = library->obtainFile(name);
        QPixmap pixmap;
        if (r.code != obtain_code::NotFound)
            pixmap.load(r.path);
        if (r.code == obtain_code::Extracted)
            library->deleteExtractedMember(name);
        return pixmap.isNull() ? fallback : QCursor(pixmap);
    };
    context_.hotSpotCursor = load(window_->settings().hotspotCursor, QCursor(Qt::PointingHandCursor));
    context_.dragCursor = load(window_->settings().dragCursor, QCursor(Qt::ClosedHandCursor));
}

QWidget* ObjectLayer::createObject(QWidget* parent, int, int type)
{
    TTavrinObj* o = createCatalogueObject(type, parent, &context_);
    // Objects directly on a page follow the page's size when aligned.
    if (o && !dynamic_cast<TTavrinObj*>(parent))
        parent->installEventFilter(this);
    return o;
}

void ObjectLayer::objectKey(QWidget* object, const description::KeyRow& row, const description::RecordValue& value)
{
    if (auto* o = dynamic_cast<TTavrinObj*>(object))
        applyObjectKey(*o, row, value);
}

void ObjectLayer::objectRead(QWidget* object)
{
    // Widgets that are not TTavrinObj are passed over here and in objectKey.
    if (auto* o = dynamic_cast<TTavrinObj*>(object))
        o->endReading();
}

void ObjectLayer::fixTabOrder(QWidget* parent)
{
    QList<TTavrinObj*> objects = childObjects(parent);
    // TABORDER within the parent; equal numbers keep the creation order.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const TTavrinObj* a, const TTavrinObj* b) { return a->tabOrder() < b->tabOrder(); });
    for (qsizetype i = 1; i < objects.size(); ++i)
        QWidget::setTabOrder(objects[i - 1], objects[i]);
}

void ObjectLayer::pageNotice(ObjectNotice n, QWidget* surface, const QString& variable)
{
    // A variable change ignores the surface and goes through the dependents index. Any other
    // notice goes to the surface's children, and after load they are aligned to the surface's
    // whole rectangle.
    if (n == ObjectNotice::VariableChanged) {
        variableChanged(variable);
        return;
    }
    sendToChildren(surface, n, variable);
    if (n == ObjectNotice::AfterLoad)
        alignChildren(surface, surface->rect());
}

void ObjectLayer::variableChanged(const QString& name)
{
    // Objects that do not show the variable are not touched (no repaint).
    std::vector<QPointer<TTavrinObj>> targets;
    // The dependents are held in guarded pointers, so one destroyed while an earlier one handles
    // the notice is skipped rather than reached.
    for (TTavrinObj* o : context_.index().dependents(name))
        targets.emplace_back(o);
    for (const QPointer<TTavrinObj>& o : targets)
        if (o)
            o->notice(ObjectNotice::VariableChanged, name);
}

int ObjectLayer::shortcutCode(const QKeyEvent* e)
{
    // Built once, on the first call, from every virtual key below 256.
    static const QHash<int, int> kVirtualKeys = [] {
        QHash<int, int> h;
        // The first virtual key of each Qt key (number-pad digits come later).
        for (int vk = 1; vk < 256; ++vk)
            if (const int key = qtKeyFromVirtualKey(vk); key && !h.contains(key))
                h.insert(key, vk);
        return h;
    }();
    const int vk = kVirtualKeys.value(e->key(), 0);
    if (!vk)
        return 0;
    // Example: virtual key 0x41 pressed with Ctrl and Shift gives 0x41 | 0x2000 | 0x4000 = 0x6041.
    int code = vk;
    if (e->modifiers() & Qt::ShiftModifier)
        code |= 0x2000;
    if (e->modifiers() & Qt::ControlModifier)
        code |= 0x4000;
    if (e->modifiers() & Qt::AltModifier)
        code |= 0x8000;
    return code;
}

TTavrinObj* ObjectLayer::findHotKey(QWidget* surface, int code)
{
    return findHotKeyIn(surface, code);
}

bool ObjectLayer::hotKey(QWidget* surface, QKeyEvent* e)
{
    const int code = shortcutCode(e);
    if (!code || !surface)
        return false;
    // Enter stays with a multi-line edit that has the focus.
    QWidget* focus = QApplication::focusWidget();
    // This check comes before the search, so Enter in a multi-line edit never fires a hot key.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)))
        return false;
    TTavrinObj* o = findHotKey(surface, code);
    if (!o)
        return false;
    // A matched button is clicked visibly; any other object only takes the focus. Returning true
    // tells the caller that the key was used.
    if (auto* button = dynamic_cast<TTavrinButton*>(o))
        button->visibleClick(150);
    else
        o->setFocus(Qt::ShortcutFocusReason);
    return true;
}

QString ObjectLayer::focusedObjectName() const
{
    // The focus may sit on an inner control; no owning object gives an empty name.
    const TTavrinObj* o = owningObject(QApplication::focusWidget());
    return o ? o->name() : QString();
}

bool ObjectLayer::eventFilter(QObject* watched, QEvent* event)
{
    // Only resize events are acted on; returning false lets every event go on to the surface.
    if (event->type() == QEvent::Resize)
        if (auto* w = qobject_cast<QWidget*>(watched))
            alignChildren(w, w->rect());
    return false;
}

}  // namespace tavrin
