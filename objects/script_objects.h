#pragma once
// The object actions' view of the page objects (hosts/object_host.h): the
// lookup over the objects shown in custom windows, the current page and
// every page from the master page on, and each found object's operations
// as its kind carries them out.
#include "hosts/object_host.h"

class QWidget;

namespace tavrin {

class ObjectHostWindow;
class TTavrinObj;

class ObjectLookup final : public ObjectHost {
public:
    explicit ObjectLookup(ObjectHostWindow* window = nullptr) : window_(window) {}
    void setWindow(ObjectHostWindow* window) { window_ = window; }

    std::unique_ptr<ScriptObject> find(const QString& name) override;

private:
    ObjectHostWindow* window_;
};

// The object of that name at or inside `holder` (a custom window's
// object, a group or a container); null for none.
TTavrinObj* findObjectIn(QWidget* holder, const QString& name);

// The found object, for the tests of one kind's operations: `page` -1 for
// an object shown in a custom window.
std::unique_ptr<ScriptObject> scriptObject(TTavrinObj& object, ObjectHostWindow* window, int page);

}  // namespace tavrin
