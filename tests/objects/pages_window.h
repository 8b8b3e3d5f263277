#pragma once
// The main window the object tests' objects see: three pages (the master
// page, "One" shown with the master page under it, "Two"), the objects in
// page order, and the objects shown in custom windows.
#include <QtWidgets/QMainWindow>

#include "description/publication_settings.h"
#include "objects/object_window.h"
#include "window/page_list.h"

namespace tavrin::test {

class PagesWindow : public ObjectHostWindow {
public:
    PagesWindow()
    {
        pages_ = new TTVPageList(&main_, nullptr);
        main_.setCentralWidget(pages_);
        main_.resize(320, 240);
        for (const char* name : {"Master", "One", "Two"})
            pages_->addPage(QString::fromLatin1(name), pages_->pageCount());
        showPage(1);
    }
    TTVPageList* pages() const override { return pages_; }
    const description::PublicationSettings& settings() const override { return settings_; }
    ContainerLibrary* library() const override { return nullptr; }
    ImageCache* imageCache() const override { return nullptr; }
    bool eventsSuspended() const override { return false; }
    void showPage(int index) override
    {
        pages_->setPageIndex(index);
        pages_->arrangeMaster(index);
    }
    bool closing() const override { return false; }
    void addNoticeListener(NoticeListener) override {}
    void setCustomWindowSite(CustomWindowSite*) override {}
    std::vector<PageObject> pageObjects() const override { return objects; }
    QList<QWidget*> customWindowObjects() const override { return shownInWindows; }
    QMainWindow* mainWindow() override { return &main_; }

    std::vector<PageObject> objects;
    QList<QWidget*> shownInWindows;
    QMainWindow main_;

private:
    TTVPageList* pages_;
    description::PublicationSettings settings_;
};

}  // namespace tavrin::test
