#pragma once
// What the page objects take from the main window, as narrow interfaces the
// window implements (window/form_object_window.h), so that no object
// depends on the window's class.
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <vector>

#include "objects/object_notices.h"

class QMainWindow;
class QWidget;

namespace tavrin {

class ContainerLibrary;
class CustomWindowSite;
class ImageCache;
class TTVPageList;
namespace description {
struct PublicationSettings;
}

// The seven things an object reaches through its context.
class ObjectWindow {
public:
    virtual ~ObjectWindow() = default;

    // The pages in order (the master page first) and the current page.
    virtual TTVPageList* pages() const = 0;
    // The publication's header settings (link colour, texts, cursors).
    virtual const description::PublicationSettings& settings() const = 0;
    // The publication's file library; null when none is open.
    virtual ContainerLibrary* library() const = 0;
    // The image cache of the publication's images.
    virtual ImageCache* imageCache() const = 0;
    // No object scripts run while the window has events suspended.
    virtual bool eventsSuspended() const = 0;
    // Changes to the page of that index, as a navigation action does.
    virtual void showPage(int index) = 0;
    // The publication is closing: object scripts no longer run.
    virtual bool closing() const = 0;
};

// What the object layer takes besides: the window's page notices, the
// site its custom windows find objects through, the objects the
// description made in page order, and the window itself.
class ObjectHostWindow : public ObjectWindow {
public:
    // A notice to the objects of page `page` (for a variable change,
    // `variable` is "[NAME]").
    using NoticeListener = std::function<void(ObjectNotice notice, int page, const QString& variable)>;
    struct PageObject {
        int page = 0;
        QWidget* widget = nullptr;  // null when nothing was made
    };

    virtual void addNoticeListener(NoticeListener listener) = 0;
    // The site of the custom windows the window's pop-up host opens; null
    // withdraws it.
    virtual void setCustomWindowSite(CustomWindowSite* site) = 0;
    // The objects of the description in record order (page order, the
    // master page first).
    virtual std::vector<PageObject> pageObjects() const = 0;
    // The page objects shown in open custom windows, in opening order.
    virtual QList<QWidget*> customWindowObjects() const = 0;
    virtual QMainWindow* mainWindow() = 0;
};

}  // namespace tavrin
