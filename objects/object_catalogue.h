#pragma once
// The object type catalogue: the object made for each ObjectType with its
// defaults, and how a description key reaches an object's property.
#include <QtCore/QString>

#include "description/key_table.h"
#include "description/object_type.h"
#include "description/record_reader.h"

class QWidget;

namespace tavrin {

class ObjectContext;
class TTavrinObj;

// Makes the object of one type. A library that brings a heavier form of a
// family (the web engine's browser) puts its maker in place of the
// catalogue's once, before any publication is loaded; the class defaults
// and the class name stay the catalogue's.
using ObjectMaker = TTavrinObj* (*)(QWidget* parent, ObjectContext* context, ObjectType type);
void replaceObjectMaker(ObjectType type, ObjectMaker maker);

// A new object of `type` as a child of `parent` with its class defaults, in
// its being-read state; null for a type that is no page object.
TTavrinObj* createCatalogueObject(ObjectType type, QWidget* parent, ObjectContext* context);
// The same for an OBJECTTYPE number; null outside 2 to 24.
TTavrinObj* createCatalogueObject(int number, QWidget* parent, ObjectContext* context);
// The class the catalogue makes for `type` (as the object's metaobject
// cannot tell: the classes carry no Q_OBJECT).
QString catalogueClassName(const TTavrinObj& object);

// One key of the object's record. A key the object's class does not read,
// or an enumeration value out of range, is ignored.
void applyObjectKey(TTavrinObj& object, const description::KeyRow& row, const description::RecordValue& value);
// Sets one property by its key-table name (the keys and the actions that
// set properties by name come here): TTavrinObj::applyProperty.
void setObjectProperty(TTavrinObj& object, const char* property, const QVariant& value);

}  // namespace tavrin
