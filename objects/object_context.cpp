/*
 * Keeps the index from upper-cased "[NAME]" references to the objects that show them, and asks the
 * variable store to watch a name only while at least one object holds it. VariableIndex::set
 * replaces an object's whole list, so watch and unwatch calls stay paired per name. ObjectContext
 * answers window questions from the window while one is set, from its own fields when none is
 * (tests), and as closing once windowGone has been called, and it detaches every registered object
 * when it is destroyed.
 */
#include "objects/object_context.h"

#include "variables/variable_store.h"

#include "description/publication_settings.h"
#include "objects/object_window.h"
#include "objects/tavrin_obj.h"

namespace tavrin {

// Keeps only innermost pairs: in "[a[b]]" the second '[' moves open to 2, the first ']' yields
// "[B]" and resets open, and the last ']' is ignored; a ']' with no open '[' before it is ignored
// too.
QStringList variableReferences(const QString& text)
{
    QStringList names;
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'[') {
            open = i;
        } else if (c == u']' && open >= 0) {
            // Brackets stay in the name; they are stripped only when the store is called.
            const QString name = text.mid(open, i - open + 1).toUpper();
            if (!names.contains(name))
                names.append(name);
            open = -1;
        }
    }
    return names;
}

// Removing first means a second call replaces the object's names instead of adding to them; an
// empty list leaves the object out of the index.
void VariableIndex::set(TTavrinObj* object, const QStringList& names)
{
    remove(object);
    if (names.isEmpty())
        return;
    namesOf_.insert(object, names);
    for (const QString& n : names) {
        QSet<TTavrinObj*>& holders = byName_[n];
        // Only the first holder of a name starts a watch, with the brackets cut off: "[X]" becomes
        // "X".
        if (holders.isEmpty())
            store_.watchVariable(n.mid(1, n.size() - 2));
        holders.insert(object);
    }
}

void VariableIndex::remove(TTavrinObj* object)
{
    const auto it = namesOf_.find(object);
    if (it == namesOf_.end())
        return;
    for (const QString& n : *it) {
        auto b = byName_.find(n);
        if (b == byName_.end())
            continue;
        b->remove(object);
        // The last holder leaving ends the watch and drops the empty set, which keeps one unwatch
        // per watch.
        if (b->isEmpty()) {
            store_.unwatchVariable(n.mid(1, n.size() - 2));
            byName_.erase(b);
        }
    }
    namesOf_.erase(it);
}

void VariableIndex::clear()
{
    // One unwatch per watched name, matching the single watch that set made for it.
    for (auto it = byName_.cbegin(); it != byName_.cend(); ++it)
        store_.unwatchVariable(it.key().mid(1, it.key().size() - 2));
    byName_.clear();
    namesOf_.clear();
}

std::vector<TTavrinObj*> VariableIndex::dependents(const QString& name) const
{
    const auto it = byName_.constFind(name);
    if (it == byName_.constEnd())
        return {};
    // A copy of the set, so it does not change if objects are later added or removed.
    return std::vector<TTavrinObj*>(it->begin(), it->end());
}

ObjectContext::ObjectContext(VariableStore& variables, Interpreter& interpreter)
    : variables_(variables), interpreter_(interpreter), index_(variables)
{}

ObjectContext::~ObjectContext()
{
    // Objects that outlive their context no longer reach it.
    for (TTavrinObj* o : std::as_const(objects_))
        o->detachContext();
}

void ObjectContext::removed(TTavrinObj* object)
{
    index_.remove(object);
    objects_.remove(object);
}

void ObjectContext::setWindow(ObjectWindow* window)
{
    window_ = window;
    windowGone_ = false;
}

void ObjectContext::windowGone()
{
    window_ = nullptr;
    windowGone_ = true;
    // The window's objects are destroyed next and show nothing any more;
    // tens of thousands of them each taking itself out of the index cost
    // more than the rest of quitting.
    index_.clear();
}

// A gone window wins; otherwise the window's own state, and the local flag only when no window is
// set.
bool ObjectContext::eventsSuspended() const
{
    if (windowGone_)
        return true;
    return window_ ? window_->eventsSuspended() : suspended_;
}

ImageCache* ObjectContext::images() const
{
    if (windowGone_)
        return nullptr;
    return window_ ? window_->imageCache() : images_;
}

bool ObjectContext::showMarquee() const
{
    if (windowGone_)
        return false;
    return window_ ? window_->settings().showMarquee : showMarquee_;
}

bool ObjectContext::closing() const
{
    return windowGone_ || (window_ && window_->closing());
}

}  // namespace tavrin
