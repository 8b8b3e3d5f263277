/*
 * Holds the publication's pages as stacked child widgets, one shown at a time. Beside the page
 * vector, a count per case-folded name gives quick name checks. setPageIndex asks onPageChange
 * first, then shows the target, hides every other page and calls onPageChanged. arrangeMaster
 * moves page 0's surface onto a page that shows the master, and resize handlers keep pages and
 * surfaces filling their parents.
 */
#include "window/page_list.h"

#include <QtWidgets/QStackedLayout>

#include <stdexcept>

namespace tavrin {

namespace {
[[noreturn]] void invalidIndex()
{
    throw std::out_of_range("Invalid page index.");
}
}  // namespace

TTVPage::TTVPage(QWidget* list, const QString& name, ImageCache* images)
    : QWidget(list), name_(name), surface_(new TTavrinBackground(this, images))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    surface_->setGeometry(rect());
}

void TTVPage::resizeEvent(QResizeEvent*)
{
    // The surfaces on this page (its own and the master's when it stands
    // here) fill it.
    for (QObject* child : children())
        if (auto* s = dynamic_cast<TTavrinBackground*>(child))
            s->setGeometry(rect());
}

TTVPageList::TTVPageList(QWidget* parent, ImageCache* images) : QWidget(parent), images_(images)
{}

TTVPage* TTVPageList::addPage(const QString& name, int index)
{
    // An index equal to the count appends.
    if (index < 0 || index > pageCount())
        invalidIndex();
    auto* page = new TTVPage(this, name, images_);
    page->setGeometry(rect());
    page->hide();
    pages_.insert(pages_.begin() + index, page);
    ++nameCounts_[name.toCaseFolded()];
    // Inserting at or before the current page moves it up by one, so the same page stays current.
    // For example, current 3 and an insert at 2 give current 4. The first page added leaves the
    // index at 0.
    if (pageCount() > 1 && pageIndex_ >= index) {
        ++pageIndex_;
        nextPageIndex_ = pageIndex_;
    }
    return page;
}

TTVPage* TTVPageList::pageAt(int index) const
{
    return isValidPage(index) ? pages_[size_t(index)] : nullptr;
}

int TTVPageList::findPage(const QString& name) const
{
    // A name no page has returns -1 without a scan.
    if (!hasPage(name))
        return -1;
    // The first page in order whose name matches without regard to case.
    for (int i = 0; i < pageCount(); ++i)
        if (pages_[size_t(i)]->name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TTVPageList::pageNames() const
{
    QStringList names;
    // Starts at 1, so the master page is left out.
    for (int i = 1; i < pageCount(); ++i)
        names.append(pages_[size_t(i)]->name());
    return names;
}

void TTVPageList::deleteAllPages(bool keepMaster)
{
    // The master surface goes home first: it may stand on another page.
    if (!pages_.empty())
        arrangeMaster(0);
    // With keepMaster only index 0 survives, and pages are removed from the back.
    const size_t first = keepMaster ? 1 : 0;
    while (pages_.size() > first) {
        TTVPage* page = pages_.back();
        pages_.pop_back();
        const QString folded = page->name().toCaseFolded();
        // A name's count is dropped when it reaches zero, so hasPage stops finding it.
        if (--nameCounts_[folded] <= 0)
            nameCounts_.remove(folded);
        page->hide();
        delete page;
    }
    // pageShown_ goes back to false, so the next setPageIndex switches even to index 0.
    pageIndex_ = nextPageIndex_ = 0;
    pageShown_ = false;
}

void TTVPageList::setPageIndex(int index)
{
    // A request for the page already shown returns before the index check.
    if (index == pageIndex_ && pageShown_)
        return;
    if (!isValidPage(index))
        invalidIndex();
    // While loading, the index is only recorded: no hook runs and nothing is shown.
    if (loading_) {
        pageIndex_ = nextPageIndex_ = index;
        return;
    }
    // A switch requested from inside a hook while another switch runs is dropped.
    if (switching_)
        return;
    switching_ = true;
    nextPageIndex_ = index;
    // The hook is asked only after a page was shown once; on refusal nextPageIndex_ goes back to
    // the current page.
    if (pageShown_ && onPageChange && !onPageChange(pageIndex_, index)) {
        nextPageIndex_ = pageIndex_;
        switching_ = false;
        return;
    }
    TTVPage* target = pages_[size_t(index)];
    target->setGeometry(rect());
    target->show();
    target->raise();
    // Every other page is hidden, not just the previous one.
    for (TTVPage* p : pages_)
        if (p != target)
            p->hide();
    pageIndex_ = index;
    pageShown_ = true;
    update();
    // switching_ is cleared before onPageChanged, so that callback may start another switch.
    switching_ = false;
    if (onPageChanged)
        onPageChanged();
}

TTavrinBackground* TTVPageList::masterSurface() const
{
    return pages_.empty() ? nullptr : pages_[0]->surface();
}

TTavrinBackground* TTVPageList::currentSurface() const
{
    TTVPage* p = pageAt(pageIndex_);
    return p ? p->surface() : nullptr;
}

void TTVPageList::arrangeMaster(int n)
{
    TTavrinBackground* master = masterSurface();
    if (!master)
        return;
    TTVPage* page = pageAt(n);
    // All surfaces leave the behind-master state, and only the chosen page takes it again.
    for (TTVPage* p : pages_)
        p->surface()->setBehindMaster(false);
    // An n of 0, an invalid n or a page that does not show the master puts the master back on page
    // 0 with a default background.
    if (n > 0 && page && page->surface()->showMasterPage) {
        // Behind the page's own content, on the page's background.
        master->setParent(page);
        // The master takes the page's background and is lowered beneath the page's own surface.
        // That surface, marked behind master, then paints nothing and takes the mouse only over
        // its objects.
        master->background = page->surface()->background;
        master->setGeometry(page->rect());
        master->show();
        master->lower();
        page->surface()->setBehindMaster(true);
    } else {
        master->setParent(pages_[0]);
        master->background = PageBackground{};
        master->setGeometry(pages_[0]->rect());
        master->show();
    }
}

void TTVPageList::resizeEvent(QResizeEvent*)
{
    for (TTVPage* p : pages_)
        p->setGeometry(rect());
}

}  // namespace tavrin
