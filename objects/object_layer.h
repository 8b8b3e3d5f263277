#pragma once
// The object layer of the running publication: the window's ObjectFactory.
// It makes the objects of the catalogue, applies their keys, turns the
// window's page notices into object notices (a variable change reaches only
// the objects that show the variable), offers keys to hot keys, and loads
// the hot-spot and drag cursors.
#include <QtCore/QObject>

#include <memory>

#include "objects/object_context.h"
#include "objects/object_motion.h"
#include "objects/object_notices.h"
#include "hosts/object_factory.h"
#include "objects/script_objects.h"

namespace tavrin {

class CustomWindowObjects;
class ObjectHostWindow;
class TTavrinObj;

class ObjectLayer : public ObjectFactory, private QObject {
public:
    ObjectLayer(VariableStore& variables, Interpreter& interpreter);
    ~ObjectLayer() override;

    ObjectContext& context() { return context_; }

    // ObjectFactory: the window is seen through a FormObjectWindow.
    void attach(TWorkForm& form) override;
    void detach() override;
    // The objects live in `window` from now on (a fake in tests).
    void attachWindow(ObjectHostWindow& window);
    QWidget* createObject(QWidget* parent, int page, int type) override;
    void objectKey(QWidget* object, const description::KeyRow& row, const description::RecordValue& value) override;
    void objectRead(QWidget* object) override;
    void fixTabOrder(QWidget* parent) override;
    bool hotKey(QWidget* currentPageSurface, QKeyEvent* event) override;
    QString focusedObjectName() const override;

    // What a window notice means to the objects of `surface` (the whole
    // publication for a variable change).
    void pageNotice(ObjectNotice notice, QWidget* surface, const QString& variable);
    // The variable-changed notice, to the objects that depend on `name`.
    void variableChanged(const QString& name);

    // The first visible and enabled object under `surface` (component
    // order, into groups and containers) whose hot key is `code`.
    static TTavrinObj* findHotKey(QWidget* surface, int code);
    // The shortcut code (virtual key plus 0x2000 Shift, 0x4000 Ctrl,
    // 0x8000 Alt) of a key press; 0 when the key has none.
    static int shortcutCode(const QKeyEvent* event);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadCursors();

    ObjectContext context_;
    ObjectHostWindow* window_ = nullptr;
    // The adapter attach() makes over the main window.
    std::unique_ptr<ObjectHostWindow> formWindow_;
    // What the custom windows need of the objects (the window's pop-up host
    // is given it on attach).
    std::unique_ptr<CustomWindowObjects> customWindows_;
    // The object actions find objects through it (hung on the interpreter's
    // services while a window is attached).
    ObjectLookup lookup_;
    // Show and hide with effects, and the movers (hung on the services
    // while a window is attached).
    ObjectMotion motion_;
};

}  // namespace tavrin
