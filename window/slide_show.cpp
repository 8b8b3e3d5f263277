/*
 * Runs a slide show as one optional record plus one clock timer. start builds the record and shows
 * the first page. Each tick of the timer advances the position and shows the next page, pause
 * toggles the timer, and stop drops the record, calling the end subroutine if the show was
 * running. Any page change can run script that stops the show, so each step rechecks that the
 * record still exists.
 */
#include "window/slide_show.h"

#include <exception>

namespace tavrin {

SlideShow::SlideShow(SlideShowHost& host, PublicationClock& clock)
    : host_(host), timer_(clock.createTimer([this] { tick(); }))
{}

SlideShow::~SlideShow() = default;

void SlideShow::start(const QString& pages, const QString& interval, const QString& loop, const QString& endSubroutine)
{
    // A show already under way ends first, and its end subroutine is called if it was running.
    stop();
    try {
        record_ = std::make_unique<Record>();
        record_->loop = loop.compare(QLatin1String("Loop"), Qt::CaseInsensitive) == 0;
        record_->endSubroutine = endSubroutine;
        bool ok = false;
        // Example: "50" is raised to kMinInterval, 100 ms. "abc" or an empty text gives
        // kDefaultInterval, 2000 ms.
        int ms = interval.trimmed().toInt(&ok);
        if (!ok)
            ms = kDefaultInterval;
        interval_ = qMax(kMinInterval, ms);
        if (pages.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
            record_->pages = host_.pageNames();
        else
            record_->pages = pages.split(QLatin1Char('|'));
        if (showEntry(0)) {
            // The page change may have stopped the show (a page-change script
            // running StopSlideShow); only a show that still exists runs.
            if (record_) {
                record_->running = true;
                timer_->start(interval_);
            }
        } else {
            // A first entry that names no page ends the show before it ran, so no end subroutine
            // is called.
            stop();
        }
    } catch (const std::exception& e) {
        timer_->stop();
        // An exception drops the record directly, without calling the end subroutine.
        record_.reset();
        host_.setLastError(QString::fromUtf8(e.what()));
    }
}

bool SlideShow::showEntry(int k)
{
    if (!record_ || k < 0 || k >= record_->pages.size())
        return false;
    const QString name = record_->pages.at(k);
    const int index = host_.findPage(name);
    // Page indexes below 1 count as missing, matching pageNames, which starts at page 1.
    if (index < 1) {
        host_.setLastError(QStringLiteral("\"%1\"\rThis page does not exist.").arg(name));
        return false;
    }
    if (index != host_.currentPageIndex())
        host_.changeToPage(index);
    return true;
}

void SlideShow::tick()
{
    // Each tick stops the timer and restarts it only after a successful page change, so a tick
    // never overlaps the next.
    timer_->stop();
    if (!record_)
        return;
    ++record_->position;
    // Example: with three pages and looping, position 2 becomes 3 and wraps to 0. Without looping,
    // 3 reaches the end and stop() calls the end subroutine.
    if (record_->loop && record_->position >= record_->pages.size())
        record_->position = 0;
    if (record_->position >= record_->pages.size()) {
        stop();
        return;
    }
    // A show whose entry names no page halts here with running still set.
    if (showEntry(record_->position) && record_)
        timer_->start(interval_);
}

void SlideShow::pause()
{
    if (!record_)
        return;
    // Resuming calls tick() at once, so the show advances immediately rather than after a full
    // interval.
    record_->running = !record_->running;
    if (!record_->running)
        timer_->stop();
    else
        tick();
}

void SlideShow::stop()
{
    timer_->stop();
    if (!record_)
        return;
    // The subroutine is taken before the reset and called after it, so the script it runs finds no
    // show in place.
    const QString endSubroutine = record_->running ? record_->endSubroutine : QString();
    record_.reset();
    if (!endSubroutine.isEmpty() && !host_.callSubroutine(endSubroutine))
        host_.setLastError(QStringLiteral("Action references a subroutine that does not exist."));
}

}  // namespace tavrin
