#pragma once
// The main window as the page objects see it: the objects' narrow window
// interface over TWorkForm, and the window's page notices in the objects'
// own terms.
#include "objects/object_window.h"

namespace tavrin {

class TWorkForm;
enum class PageNotice;

// The object notice a page notice of the window becomes.
ObjectNotice objectNoticeFor(PageNotice notice);

class FormObjectWindow : public ObjectHostWindow {
public:
    explicit FormObjectWindow(TWorkForm& form) : form_(form) {}

    TTVPageList* pages() const override;
    const description::PublicationSettings& settings() const override;
    ContainerLibrary* library() const override;
    ImageCache* imageCache() const override;
    bool eventsSuspended() const override;
    void showPage(int index) override;
    bool closing() const override;

    void addNoticeListener(NoticeListener listener) override;
    void setCustomWindowSite(CustomWindowSite* site) override;
    std::vector<PageObject> pageObjects() const override;
    QList<QWidget*> customWindowObjects() const override;
    QMainWindow* mainWindow() override;

private:
    TWorkForm& form_;
};

}  // namespace tavrin
