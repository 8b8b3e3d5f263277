#pragma once
// What every page object shares: the variable store and interpreter its
// scripts run on, the window it reads (through ObjectWindow: events
// suspended, keyboard marquee, pages ...), the cursors and the index of
// objects by the variables they show.
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtGui/QCursor>

#include <vector>

namespace tavrin {

class ImageCache;
class Interpreter;
class ObjectWindow;
class TTavrinObj;
class VariableStore;

// "[NAME]" of every variable reference in `text` that a change of that
// variable may alter: the innermost bracketed names, upper-cased. A change
// of [X] concerns a text exactly when the upper-cased text holds "[X]",
// which is when one of these is "[X]".
QStringList variableReferences(const QString& text);

// Objects by the variables they depend on, so that a change reaches only
// those objects.
class VariableIndex {
public:
    // The store is told which names are shown, so only their changes are
    // broadcast.
    explicit VariableIndex(VariableStore& store) : store_(store) {}
    void set(TTavrinObj* object, const QStringList& names);
    void remove(TTavrinObj* object);
    // Forgets every object at once (the window is gone and its objects go
    // next): one pass over the names instead of each object taking itself
    // out of the tables.
    void clear();
    // The objects that depend on "[NAME]", in no particular order.
    std::vector<TTavrinObj*> dependents(const QString& name) const;
    int size() const { return int(namesOf_.size()); }

private:
    VariableStore& store_;
    QHash<QString, QSet<TTavrinObj*>> byName_;
    QHash<TTavrinObj*, QStringList> namesOf_;
};

class ObjectContext {
public:
    ObjectContext(VariableStore& variables, Interpreter& interpreter);
    ~ObjectContext();
    ObjectContext(const ObjectContext&) = delete;
    ObjectContext& operator=(const ObjectContext&) = delete;

    VariableStore& variables() const { return variables_; }
    Interpreter& interpreter() const { return interpreter_; }
    // The main window the objects live in; null without one (tests).
    void setWindow(ObjectWindow* window);
    ObjectWindow* window() const { return window_; }
    // The window is being destroyed: objects no longer reach it, and count
    // it as closing (their scripts do not run, events stay suspended), so
    // objects hidden or deleted with the window call nothing of it.
    void windowGone();
    // The window's image cache (button and track bar images); set directly
    // in tests. Null: objects draw without images.
    ImageCache* images() const;
    void setImages(ImageCache* images) { images_ = images; }

    // From the window when there is one; set directly in tests.
    bool eventsSuspended() const;
    void setEventsSuspended(bool on) { suspended_ = on; }
    bool showMarquee() const;
    void setShowMarquee(bool on) { showMarquee_ = on; }
    // The window is closing or gone: requests for object scripts are dropped.
    bool closing() const;

    // Cursor 1 (hot spot) and 3 (drag); the application cursor is the page's.
    QCursor hotSpotCursor{Qt::PointingHandCursor};
    QCursor dragCursor{Qt::ClosedHandCursor};

    VariableIndex& index() { return index_; }
    void added(TTavrinObj* object) { objects_.insert(object); }
    void removed(TTavrinObj* object);
    int objectCount() const { return int(objects_.size()); }

private:
    VariableStore& variables_;
    Interpreter& interpreter_;
    ObjectWindow* window_ = nullptr;
    bool windowGone_ = false;
    ImageCache* images_ = nullptr;
    bool suspended_ = false;
    bool showMarquee_ = false;
    VariableIndex index_;
    QSet<TTavrinObj*> objects_;
};

}  // namespace tavrin
