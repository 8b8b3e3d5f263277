// GotoPage ... Exit: the navigation and slide-show actions, and RunTavrin,
// which replaces the publication in the same window. They decide which
// page is wanted; the main window (NavigationHost) changes it. The page-change
// guard (single-page test mode, forbidden contexts) is the interpreter's, from
// the table's PageChange flag.
#include "actions/action_families.h"
#include "hosts/navigation_host.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "language/interpreter_errors.h"

namespace tavrin {

namespace {

NavigationHost& host(ActionCall& call)
{
    return *call.services.navigation;
}

// The shared go-to rule: a valid page other than the current one, else
// nothing and no report.
void goTo(NavigationHost& nav, int index)
{
    if (index != nav.currentPageIndex() && index >= 1 && index <= nav.pageCount() - 1)
        nav.gotoPage(index);
}

// GotoPage and GotoPageNum: a page outside 1..count-1 is an interpreter error
// with the parameter quoted in front.
void goToReported(ActionCall& call, NavigationHost& nav, int index)
{
    if (index < 1 || index >= nav.pageCount()) {
        call.fail(script_error::NoSuchPage, call.parameter(1));
        return;
    }
    goTo(nav, index);
}

void gotoPageAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    goToReported(call, nav, nav.findPage(call.parameter(1)));
}

void gotoPageNumAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    bool ok = false;
    int index = call.parameter(1).trimmed().toInt(&ok);
    if (!ok)
        index = 0;
    goToReported(call, nav, index);
}

void gotoFirstPageAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    goTo(nav, 1);
}

void gotoLastPageAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    goTo(nav, nav.pageCount() - 1);
}

void gotoPrevPageAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    goTo(nav, nav.currentPageIndex() - 1);
}

void gotoNextPageAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    goTo(nav, nav.currentPageIndex() + 1);
}

void returnToPageAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    nav.returnToPage();
}

void startSlideShowAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    nav.startSlideShow(call.parameter(1), call.parameter(2), call.parameter(3), call.parameter(4));
}

void pauseSlideShowAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    nav.pauseSlideShow();
}

void stopSlideShowAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    nav.stopSlideShow();
}

void exitAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    nav.exitPublication(call.parameter(1), call.parameter(2));
}

void runTavrinAction(ActionCall& call)
{
    NavigationHost& nav = host(call);
    nav.runPublication(call.parameter(1), call.parameter(2));
}

}  // namespace

void registerNavigationActions(HandlerBinder& bind)
{
    bind("GotoPage", gotoPageAction);
    bind("GotoPageNum", gotoPageNumAction);
    bind("GotoFirstPage", gotoFirstPageAction);
    bind("GotoLastPage", gotoLastPageAction);
    bind("GotoPrevPage", gotoPrevPageAction);
    bind("GotoNextPage", gotoNextPageAction);
    bind("ReturnToPage", returnToPageAction);
    bind("StartSlideShow", startSlideShowAction);
    bind("PauseSlideShow", pauseSlideShowAction);
    bind("StopSlideShow", stopSlideShowAction);
    bind("Exit", exitAction);
    bind("RunTavrin", runTavrinAction);
}

}  // namespace tavrin
