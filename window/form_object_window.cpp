/*
 * Adapts the main window form to the narrow window interface the page objects use. Most members
 * forward straight to the form. The notice listener is wrapped so that the form's page notices
 * reach the objects translated by objectNoticeFor. The custom-window members go through the form's
 * dialog setup; when there is none, they do nothing or return an empty list.
 */
#include "window/form_object_window.h"

#include "dialogs/qt_popup_host.h"
#include "window/dialog_setup.h"
#include "window/work_form.h"

namespace tavrin {

ObjectNotice objectNoticeFor(PageNotice n)
{
    switch (n) {
    case PageNotice::Loaded: return ObjectNotice::AfterLoad;
    case PageNotice::VariableChanged: return ObjectNotice::VariableChanged;
    case PageNotice::Leaving: return ObjectNotice::PageLeave;
    case PageNotice::Entering: return ObjectNotice::PageEnter;
    case PageNotice::Shown: return ObjectNotice::PageShown;
    // A closing window reaches the objects as the HostWindow notice.
    case PageNotice::Closing: return ObjectNotice::HostWindow;
    case PageNotice::DebuggerPause: return ObjectNotice::DebuggerPause;
    }
    // A value outside the listed cases falls back to HostWindow too.
    return ObjectNotice::HostWindow;
}

TTVPageList* FormObjectWindow::pages() const
{
    return form_.pageList();
}

const description::PublicationSettings& FormObjectWindow::settings() const
{
    return form_.settings();
}

ContainerLibrary* FormObjectWindow::library() const
{
    return form_.library();
}

ImageCache* FormObjectWindow::imageCache() const
{
    return form_.imageCache();
}

bool FormObjectWindow::eventsSuspended() const
{
    return form_.eventsSuspended();
}

void FormObjectWindow::showPage(int index)
{
    form_.showPage(index);
}

bool FormObjectWindow::closing() const
{
    return form_.closing();
}

void FormObjectWindow::addNoticeListener(NoticeListener listener)
{
    // The listener is moved into the wrapper, which lives as long as the form keeps it.
    form_.addNoticeListener([listener = std::move(listener)](PageNotice n, int page, const QString& variable) {
        listener(objectNoticeFor(n), page, variable);
    });
}

void FormObjectWindow::setCustomWindowSite(CustomWindowSite* site)
{
    if (DialogSetup* setup = form_.dialogSetup())
        setup->popups().setCustomWindowSite(site);
}

std::vector<ObjectHostWindow::PageObject> FormObjectWindow::pageObjects() const
{
    std::vector<PageObject> objects;
    // One PageObject per object record, in the form's order, with the record's page and widget.
    objects.reserve(form_.objects().size());
    for (const ObjectRecord& r : form_.objects())
        objects.push_back(PageObject{r.page, r.widget.data()});
    return objects;
}

QList<QWidget*> FormObjectWindow::customWindowObjects() const
{
    DialogSetup* setup = form_.dialogSetup();
    return setup ? setup->popups().customWindowObjects() : QList<QWidget*>();
}

QMainWindow* FormObjectWindow::mainWindow()
{
    return &form_;
}

}  // namespace tavrin
