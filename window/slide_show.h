#pragma once
// The slide show (TSlideShowRec and the main window's slide-show timer): a
// list of page names shown one after another at an interval, optionally in a
// loop, with a subroutine called when a running show ends.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

#include "hosts/publication_clock.h"

namespace tavrin {

class SlideShowHost {
public:
    virtual ~SlideShowHost() = default;
    virtual int findPage(const QString& name) const = 0;
    virtual int currentPageIndex() const = 0;
    virtual QStringList pageNames() const = 0;  // pages 1 .. count-1
    // The page change with the publication's page-change script.
    virtual void changeToPage(int index) = 0;
    virtual void setLastError(const QString& text) = 0;
    // Calls a label of the subroutine script as GoSub does; false when there
    // is no such label.
    virtual bool callSubroutine(const QString& label) = 0;
};

class SlideShow {
public:
    SlideShow(SlideShowHost& host, PublicationClock& clock);
    ~SlideShow();

    void start(const QString& pages, const QString& interval, const QString& loop, const QString& endSubroutine);
    void pause();
    void stop();
    bool exists() const { return record_ != nullptr; }
    bool running() const { return record_ && record_->running; }
    int position() const { return record_ ? record_->position : -1; }
    int interval() const { return timer_->interval(); }
    bool timerActive() const { return timer_->isActive(); }

    static constexpr int kDefaultInterval = 2000;
    static constexpr int kMinInterval = 100;

private:
    struct Record {
        QStringList pages;
        int position = 0;
        QString endSubroutine;
        bool loop = false;
        bool running = false;
    };
    bool showEntry(int k);
    void tick();

    SlideShowHost& host_;
    std::unique_ptr<Record> record_;
    std::unique_ptr<ClockTimer> timer_;
    int interval_ = kDefaultInterval;
};

}  // namespace tavrin
