/*
 * Records each LoadTarget call as plain lists. Pages and objects are indexed by the handle that
 * addPage and createObject take or return. Each property is stored typed by typedValue under the
 * key row's property name. Each structural call appends a line to events, so a check can compare
 * the loader's order. Calls with an out-of-range handle are dropped without a trace.
 */
#include "description/description_model.h"

namespace tavrin::description {

// Marker rows carry no value and give an invalid QVariant. Integer rows converted with Joins
// return value.text instead of value.integer.
QVariant typedValue(const KeyRow& row, const RecordValue& value)
{
    switch (row.type) {
    case ValueType::Marker: return {};
    case ValueType::Text: return value.text;
    case ValueType::Integer:
        if (row.conversion == Conversion::Joins)
            return value.text;
        return value.integer;
    case ValueType::Boolean: return value.boolean;
    }
    // Reached only for a type value outside the enumerators listed.
    return {};
}

DescriptionModel::DescriptionModel()
{
    // The master page takes index 0 before the loader adds any page, so pageCount() starts at 1.
    pages.append(ModelPage{});  // the master page
}

QVariant DescriptionModel::objectValue(int object, const QString& property) const
{
    if (object < 0 || object >= objects.size())
        return {};
    return objects[object].properties.value(property).value;
}

QVariant DescriptionModel::pageValue(int page, const QString& property) const
{
    if (page < 0 || page >= pages.size())
        return {};
    return pages[page].properties.value(property).value;
}

int DescriptionModel::findPage(const QString& name) const
{
    // Case-folded on both sides, so "Chapter" and "CHAPTER" find the same page; -1 when no page
    // has that name.
    return pageIndex_.value(name.toCaseFolded(), -1);
}

void DescriptionModel::beginLoad()
{
    events.append(QStringLiteral("begin"));
}

void DescriptionModel::endLoad(bool success, const PublicationSettings& s)
{
    loaded = true;
    ok = success;
    settings = s;
    // Logs "end ok" or "end failed".
    events.append(QStringLiteral("end %1").arg(success ? "ok" : "failed"));
}

void DescriptionModel::headerKey(const KeyRow& row, const RecordValue& value, const PublicationSettings& s)
{
    // Only the settings the loader passes with the key are kept; row and value are not stored
    // here.
    settings = s;
}

void DescriptionModel::addPage(int index, const QString& name)
{
    ModelPage p;
    p.name = name;
    // Inserting shifts the pages from `index` on up by one. Example: addPage(1, "Chapter") on a
    // new model gives [master, Chapter] and logs "page 1 Chapter".
    pages.insert(index, p);
    pageIndex_.insert(name.toCaseFolded(), index);
    events.append(QStringLiteral("page %1 %2").arg(index).arg(name));
}

void DescriptionModel::selectPage(int index)
{
    // Selecting the page already selected logs nothing; selected_ starts at 0, so selecting the
    // master page first adds no event.
    if (index == selected_)
        return;
    selected_ = index;
    events.append(QStringLiteral("select %1").arg(index));
}

void DescriptionModel::pageKey(int page, const KeyRow& row, const RecordValue& value)
{
    // Rows without a property name (for example menu or structure markers) are skipped.
    if (page < 0 || page >= pages.size() || !row.property)
        return;
    pages[page].properties.insert(QString::fromLatin1(row.property),
                                  ModelProperty{&row, value.line, typedValue(row, value)});
}

int DescriptionModel::createObject(int page, int parent, int type)
{
    // An unknown page or a number that is not an object type gives -1 and logs nothing.
    if (page < 0 || page >= pages.size() || !isObjectType(type))
        return -1;
    ModelObject o;
    o.type = ObjectType(type);
    o.page = page;
    o.parent = parent;
    objects.append(o);
    // The handle is the object's index in objects: the first object created gets 0.
    const int handle = int(objects.size()) - 1;
    events.append(QStringLiteral("object %1 type %2 page %3 parent %4").arg(handle).arg(type).arg(page).arg(parent));
    return handle;
}

void DescriptionModel::objectKey(int object, const KeyRow& row, const RecordValue& value)
{
    if (object < 0 || object >= objects.size())
        return;
    ModelObject& o = objects[object];
    const ModelProperty p{&row, value.line, typedValue(row, value)};
    // The property name depends on the object's type; a key the type does not take is kept in
    // ignored with its line and value.
    if (const char* property = row.propertyFor(o.type))
        o.properties.insert(QString::fromLatin1(property), p);
    else
        o.ignored.append(p);
}

void DescriptionModel::objectRead(int object)
{
    if (object < 0 || object >= objects.size())
        return;
    objects[object].read = true;
    events.append(QStringLiteral("read %1").arg(object));
}

void DescriptionModel::fixTabOrder(int page, int parent)
{
    events.append(QStringLiteral("tab %1 %2").arg(page).arg(parent));
}

int DescriptionModel::beginMenu(int tag)
{
    menus.append(tag);
    events.append(QStringLiteral("menu %1").arg(tag));
    // A menu's handle is its index in menus, which holds the tag.
    return int(menus.size()) - 1;
}

int DescriptionModel::addMenuItem(int menu, int parentItem, const QString& name)
{
    ModelMenuItem item;
    item.menu = menu;
    item.parent = parentItem;
    item.name = name;
    menuItems.append(item);
    // Item handles count across all menus, not per menu.
    const int handle = int(menuItems.size()) - 1;
    events.append(QStringLiteral("item %1 %2 under %3").arg(handle).arg(name).arg(parentItem));
    return handle;
}

void DescriptionModel::menuKey(int item, const KeyRow& row, const RecordValue& value)
{
    // MENUEND and any other row without a property name is dropped here.
    if (item < 0 || item >= menuItems.size() || !row.property)
        return;
    menuItems[item].properties.insert(QString::fromLatin1(row.property),
                                      ModelProperty{&row, value.line, typedValue(row, value)});
}

void DescriptionModel::endMenu(int menu)
{
    events.append(QStringLiteral("menu end %1").arg(menu));
}

}  // namespace tavrin::description
