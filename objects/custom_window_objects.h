#pragma once
// What a custom window needs of the page objects and the main window: the
// object lookup on the pages, alignment, visibility, the page notices an
// object lifted off (or given back to) its page needs, and the keys.
#include "dialogs/custom_window.h"

namespace tavrin {

class ObjectHostWindow;
class ObjectLayer;

class CustomWindowObjects : public CustomWindowSite {
public:
    CustomWindowObjects(ObjectHostWindow* window, ObjectLayer& layer) : window_(window), layer_(layer) {}
    // Custom windows keep their site until they close, which may be after
    // the main window has gone (they close with it): without a window no
    // page object is found and there is no main window to place them in.
    void setWindow(ObjectHostWindow* window) { window_ = window; }

    QWidget* findPageObject(const QString& name) override;
    bool fillsParent(QWidget* object) override;
    bool isGroupOrContainer(QWidget* object) override;
    bool objectVisible(QWidget* object) override;
    void setObjectVisible(QWidget* object, bool on) override;
    void objectMoved(QWidget* object, bool intoWindow) override;
    void alignObjects(QWidget* surface, QRect client) override;
    QWidget* mainWindow() override;
    QPoint fixedOrigin() override;
    void help() override;
    bool hotKey(QWidget* surface, QKeyEvent* event) override;

private:
    ObjectHostWindow* window_;
    ObjectLayer& layer_;
};

}  // namespace tavrin
