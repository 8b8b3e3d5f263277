#pragma once
// What a custom window needs of the page objects and the main window: the
// object lookup on the pages, alignment, visibility, the page notices an
// object lifted off (or given back to) its page needs, and the keys.
#include "dialogs/custom_window.h"

namespace tavrin {

class ObjectLayer;
class TWorkForm;

class CustomWindowObjects : public CustomWindowSite {
public:
    CustomWindowObjects(TWorkForm& form, ObjectLayer& layer) : form_(form), layer_(layer) {}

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
    TWorkForm& form_;
    ObjectLayer& layer_;
};

}  // namespace tavrin
