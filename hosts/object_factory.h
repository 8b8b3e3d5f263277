#pragma once
// The seam through which the main window creates its page objects: the
// object layer (objects/) implements it, the runtime builder hands it to the
// window. The null factory makes no objects: the window keeps plain
// ObjectRecords (the window's own tests).
#include <QtCore/QString>

#include "description/key_table.h"
#include "description/record_reader.h"
#include "hosts/host_ref.h"

class QKeyEvent;
class QWidget;

namespace tavrin {

class TWorkForm;

class ObjectFactory {
public:
    virtual ~ObjectFactory() = default;

    // The window is built; the factory registers its notice listener.
    virtual void attach(TWorkForm& form) = 0;
    // The window is being destroyed (first thing in its destructor): from
    // now on nothing may reach it, as objects are hidden and deleted with it.
    virtual void detach() {}
    // A new object of OBJECTTYPE `type` as a child of `parent` (a page
    // surface, group or container), in its being-read state; null when the
    // type creates nothing.
    virtual QWidget* createObject(QWidget* parent, int page, int type) = 0;
    // One key of the object's record, in the order the record gives them.
    virtual void objectKey(QWidget* object, const description::KeyRow& row, const description::RecordValue& value) = 0;
    // The object's record has ended.
    virtual void objectRead(QWidget* object) {}
    // The tab order of `parent`'s objects is settled.
    virtual void fixTabOrder(QWidget* parent) {}
    // A key the window received: true when an object's hot key took it.
    virtual bool hotKey(QWidget* currentPageSurface, QKeyEvent* event) { return false; }
    // The name of the page object that holds the keyboard focus, or empty.
    virtual QString focusedObjectName() const { return QString(); }
};

class NullObjectFactory final : public ObjectFactory {
public:
    void attach(TWorkForm&) override {}
    QWidget* createObject(QWidget*, int, int) override { return nullptr; }
    void objectKey(QWidget*, const description::KeyRow&, const description::RecordValue&) override {}
};
template <>
ObjectFactory& nullHost<ObjectFactory>();

}  // namespace tavrin
