#pragma once
// A LoadTarget that keeps the publication as plain data: the settings, the
// pages with their page properties, the objects with their properties (by
// the property names of the key table), the menus, and the order in which
// the loader built them. The packer's check reads a description through it;
// tests and benchmarks use it as the target.
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "description/load_target.h"
#include "description/object_type.h"

namespace tavrin::description {

// A property as set: the key's row, the line, and the typed value.
struct ModelProperty {
    const KeyRow* row = nullptr;
    qint64 line = 0;
    QVariant value;
};

struct ModelPage {
    QString name;
    QHash<QString, ModelProperty> properties;  // by property name
};

struct ModelObject {
    ObjectType type{};
    int page = -1;
    int parent = -1;  // group or container handle, -1 on the page
    bool read = false;
    QHash<QString, ModelProperty> properties;
    QList<ModelProperty> ignored;  // keys the object's class does not take
};

struct ModelMenuItem {
    int menu = -1;
    int parent = -1;
    QString name;
    QHash<QString, ModelProperty> properties;
};

// The value a key gives, typed: text, integer or boolean. "CHANGINGACTION="
// is typed as an integer in the table, but its text is what is kept.
QVariant typedValue(const KeyRow& row, const RecordValue& value);

class DescriptionModel : public LoadTarget {
public:
    DescriptionModel();

    PublicationSettings settings;
    bool loaded = false;
    bool ok = false;
    QList<ModelPage> pages;      // page 0 is the master page
    QList<ModelObject> objects;  // by handle
    QList<int> menus;            // tags, by handle
    QList<ModelMenuItem> menuItems;
    // What the loader did, in order ("page 1 Chapter", "object 0 type 3 page 1
    // parent -1", "tab 1 -1", "read 0", "select 1" ...).
    QStringList events;
    QPoint origin;  // page area origin answered to the loader

    // The property of an object, page or menu item, or an invalid QVariant.
    QVariant objectValue(int object, const QString& property) const;
    QVariant pageValue(int page, const QString& property) const;
    int findPage(const QString& name) const;

    void beginLoad() override;
    void endLoad(bool ok, const PublicationSettings& settings) override;
    void headerKey(const KeyRow& row, const RecordValue& value, const PublicationSettings& settings) override;
    int pageCount() const override { return int(pages.size()); }
    bool pageNameUsed(const QString& name) const override { return pageIndex_.contains(name.toCaseFolded()); }
    void addPage(int index, const QString& name) override;
    void selectPage(int index) override;
    void pageKey(int page, const KeyRow& row, const RecordValue& value) override;
    QPoint pageOrigin() const override { return origin; }
    int createObject(int page, int parent, int type) override;
    void objectKey(int object, const KeyRow& row, const RecordValue& value) override;
    void objectRead(int object) override;
    void fixTabOrder(int page, int parent) override;
    int beginMenu(int tag) override;
    int addMenuItem(int menu, int parentItem, const QString& name) override;
    void menuKey(int item, const KeyRow& row, const RecordValue& value) override;
    void endMenu(int menu) override;

private:
    QHash<QString, int> pageIndex_;  // case-folded name -> first page of that name
    int selected_ = 0;
};

}  // namespace tavrin::description
