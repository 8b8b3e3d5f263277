#pragma once
// What the navigation and slide-show actions ask of the main window: its
// pages, the page change with the publication's page-change script, the
// history walk back, the slide show, the end of the publication and the
// switch to another one. The
// engine owns the interface; the main window implements it, tests use fakes.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "hosts/host_ref.h"

namespace tavrin {

class NavigationHost {
public:
    virtual ~NavigationHost() = default;
    // Pages including the master page (index 0).
    virtual int pageCount() const = 0;
    virtual int currentPageIndex() const = 0;
    // The lowest index whose name equals `name` without regard to case; -1.
    virtual int findPage(const QString& name) const = 0;
    // Changes to `index` running the page-change and exit scripts first
    // (which may redirect or refuse the change).
    virtual void gotoPage(int index) = 0;
    // Back to the most recently left page; nothing with an empty history.
    virtual void returnToPage() = 0;
    virtual void startSlideShow(const QString& pages, const QString& interval, const QString& loop,
                                const QString& endSubroutine) = 0;
    virtual void pauseSlideShow() = 0;
    virtual void stopSlideShow() = 0;
    // Both empty: close at once; else ask first (Yes closes).
    virtual void exitPublication(const QString& title, const QString& question) = 0;
    // RunTavrin: another publication in this window. `options` holds the
    // words "CLEARVARS" and "CLOSEWINDOWS" anywhere, in any case. A file that
    // cannot be found sets [LastError] and the publication goes on.
    virtual void runPublication(const QString& file, const QString& options) = 0;
};

// No window: no pages, and every navigation request does nothing.
class NullNavigationHost final : public NavigationHost {
public:
    int pageCount() const override { return 0; }
    int currentPageIndex() const override { return 0; }
    int findPage(const QString&) const override { return -1; }
    void gotoPage(int) override {}
    void returnToPage() override {}
    void startSlideShow(const QString&, const QString&, const QString&, const QString&) override {}
    void pauseSlideShow() override {}
    void stopSlideShow() override {}
    void exitPublication(const QString&, const QString&) override {}
    void runPublication(const QString&, const QString&) override {}
};
template <>
NavigationHost& nullHost<NavigationHost>();

}  // namespace tavrin
