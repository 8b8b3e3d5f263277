#pragma once
// What the publication loader builds on: the main window, its page list,
// the objects and menus implement LoadTarget; DescriptionModel is a plain
// data target (the packer's check, tests, benchmarks).
#include <QtCore/QPoint>
#include <QtCore/QString>

#include "description/key_table.h"
#include "description/publication_settings.h"
#include "description/record_reader.h"

namespace tavrin {

// What the loader builds the publication on. Object and menu-item handles are
// the target's own numbers (0 and up); -1 means none.
class LoadTarget {
public:
    virtual ~LoadTarget() = default;

    // The description starts and ends (the page list redraws at the end).
    virtual void beginLoad() {}
    // After the last record: menus are installed, the window sized and
    // captioned from `settings` when `ok`.
    virtual void endLoad(bool ok, const description::PublicationSettings& settings) {}

    // A header or publication-text key, after `settings` took the value.
    virtual void headerKey(const description::KeyRow& row, const description::RecordValue& value,
                           const description::PublicationSettings& settings)
    {}

    // Pages. Page 0 is the master page and always exists.
    virtual int pageCount() const = 0;
    // Whether a page of this name exists (as the page list compares names).
    virtual bool pageNameUsed(const QString& name) const = 0;
    // Adds the page at `index` (the page count) with a fresh surface.
    virtual void addPage(int index, const QString& name) = 0;
    virtual void selectPage(int index) {}
    virtual void pageKey(int page, const description::KeyRow& row, const description::RecordValue& value) = 0;
    // The page area's origin; X and Y of objects directly on a page add it.
    virtual QPoint pageOrigin() const { return {}; }

    // Objects. `parent` is a group or container handle, or -1 for the page.
    // Returns the new object's handle, or -1 when none was created.
    virtual int createObject(int page, int parent, int type) = 0;
    virtual void objectKey(int object, const description::KeyRow& row, const description::RecordValue& value) = 0;
    // The object's keys are all read (its being-read mark is cleared).
    virtual void objectRead(int object) {}
    // Tab order is settled for a page (parent -1) or inside a group or container.
    virtual void fixTabOrder(int page, int parent) {}

    // Menus: tag 23 for the menu bar, 24 for the tray menu. A second menu
    // bar replaces the first.
    virtual int beginMenu(int tag) { return -1; }
    // A new item under `parentItem` (-1: the menu itself); returns its handle.
    virtual int addMenuItem(int menu, int parentItem, const QString& name) { return -1; }
    virtual void menuKey(int item, const description::KeyRow& row, const description::RecordValue& value) {}
    virtual void endMenu(int menu) {}
};

struct LoadDiagnostic {
    enum Severity { Note, Warning, Error };
    Severity severity = Warning;
    qint64 line = 0;  // 0: not about one line
    QString message;
};

// Progress for the splash screen and the place diagnostics go.
class LoadObserver {
public:
    virtual ~LoadObserver() = default;
    virtual void progress(int percent) {}
    virtual void diagnostic(const LoadDiagnostic& d) {}
};

}  // namespace tavrin
