/*
 * Holds balloons, sticky notes, pop-up images and exclusive windows open by handing control to the
 * scenario through runWhileOpen until a result is set. A virtual-clock timer cancels a timed
 * pop-up after its display time. Menus take the next queued answer at once. open_ points to
 * pop-ups living on the stack frames of calls still waiting.
 */
#include "drive/scripted_popups.h"

#include <QtCore/QScopeGuard>

#include <algorithm>

#include "dialogs/access_keys.h"
#include "dialogs/hover_release.h"
#include "dialogs/qt_popup_host.h"
#include "drive/scripted_dialogs.h"
#include "drive/transcript.h"
#include "hosts/publication_clock.h"

namespace tavrin::drive {

// Separators are skipped but still counted: with items "&Open", "-", "Save", the answer "save"
// gives 3, and "open" gives 1 by matching the caption with marks stripped.
int menuItemForAnswer(const QStringList& items, const QString& answer)
{
    for (int i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        if (item == QLatin1String("-"))
            continue;
        if (item.compare(answer, Qt::CaseInsensitive) == 0 ||
            stripAccessKeyMarks(item).compare(answer, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

ScriptedPopups::ScriptedPopups(Transcript& transcript, ScriptedDialogs& answers, PublicationClock& clock,
                               QtPopupHost& windows)
    : transcript_(transcript), answers_(answers), clock_(clock), windows_(windows)
{
    // Cleared in the destructor, so the host keeps no callback into a destroyed object.
    windows_.setExclusiveWait(
        [this](QWidget& window, const std::function<bool()>& isOpen) { holdExclusive(window, isOpen); });
}

ScriptedPopups::~ScriptedPopups()
{
    windows_.setExclusiveWait(nullptr);
}

void ScriptedPopups::holdExclusive(QWidget& window, const std::function<bool()>& isOpen)
{
    // Exclusive windows nest: each waits for its own window.
    ScriptedPopup popup;
    popup.kind = ScriptedPopup::Exclusive;
    popup.window = &window;
    popup.windowOpen = isOpen;
    // The guard removes this stack-local pop-up from open_ on every return, nested holds included.
    open_.push_back(&popup);
    const auto closed =
        qScopeGuard([this, &popup] { open_.erase(std::remove(open_.begin(), open_.end(), &popup), open_.end()); });
    if (scenario_)
        scenario_->runWhileOpen(popup);
}

int ScriptedPopups::hold(ScriptedPopup::Kind kind, int displayTime)
{
    // A pop-up of this kind already open is cancelled instead.
    for (ScriptedPopup* open : open_)
        if (open->kind == kind) {
            open->result = popup_result::Cancelled;
            return popup_result::Cancelled;
        }
    // The object under the mouse gets its mouse-leave first.
    leaveHoveredWidgets();
    ScriptedPopup popup;
    popup.kind = kind;
    std::unique_ptr<ClockTimer> timer;
    if (displayTime > 0) {
        // Fires once, and only a still-open pop-up is cancelled; a result already set by input is
        // kept.
        timer = clock_.createTimer([&popup, &timer] {
            if (popup.result == popup_result::Open)
                popup.result = popup_result::Cancelled;
            timer->stop();
        });
        timer->start(displayTime);
    }
    open_.push_back(&popup);
    const auto closed =
        qScopeGuard([this, &popup] { open_.erase(std::remove(open_.begin(), open_.end(), &popup), open_.end()); });
    if (scenario_)
        scenario_->runWhileOpen(popup);
    if (timer)
        timer->stop();
    // A pop-up still open when the scenario ran out counts as cancelled.
    return popup.result == popup_result::Open ? popup_result::Cancelled : popup.result;
}

int ScriptedPopups::balloon(const QString&, int, int, int displayTime)
{
    return hold(ScriptedPopup::Balloon, displayTime);
}

int ScriptedPopups::stickyNote(int, int, const QString&, int displayTime)
{
    return hold(ScriptedPopup::StickyNote, displayTime);
}

PopUpImageOutcome ScriptedPopups::popUpImage(int, int, const QString& file, int displayTime, const QString&, int)
{
    // Unlike balloons and notes, a second image is refused and the open one is left alone.
    for (const ScriptedPopup* open : open_)
        if (open->kind == ScriptedPopup::Image)
            return PopUpImageOutcome::AlreadyOpen;
    if (windows_.imageSize(file).isEmpty())
        return PopUpImageOutcome::NotLoaded;
    hold(ScriptedPopup::Image, displayTime);
    return PopUpImageOutcome::Shown;
}

int ScriptedPopups::menu(int, int, const QStringList& items)
{
    leaveHoveredWidgets();
    QString answer;
    // Without a queued answer nothing is chosen; the transcript shows the chosen caption as
    // written, marks included.
    const int chosen = answers_.takeAnswer(answer) ? menuItemForAnswer(items, answer) : 0;
    transcript_.write(
        dialogLine(QString(), items.join(u'|'), chosen > 0 ? items.at(chosen - 1) : QStringLiteral("Cancel")));
    return chosen;
}

bool ScriptedPopups::imageWindow(const QString& title, int left, int top, const QString& file)
{
    return windows_.imageWindow(title, left, top, file);
}

bool ScriptedPopups::textWindow(const QString& title, int left, int top, int width, int height, const QString& file,
                                const QString& options)
{
    return windows_.textWindow(title, left, top, width, height, file, options);
}

CustomWindowOutcome ScriptedPopups::customWindow(const QString& title, int left, int top, const QString& objectName,
                                                 const QString& options)
{
    return windows_.customWindow(title, left, top, objectName, options);
}

void ScriptedPopups::closeWindow(const QString& name)
{
    windows_.closeWindow(name);
}

void ScriptedPopups::closeCustomWindow(const QString& name)
{
    windows_.closeCustomWindow(name);
}

}  // namespace tavrin::drive
