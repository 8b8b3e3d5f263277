#pragma once
// One run of the headless driver: plays a container as the player plays a
// file given with "/R", on virtual time, with the scripted dialogs, and
// follows the scenario, writing the transcript.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

#include "drive/scenario.h"
#include "drive/scripted_popups.h"
#include "drive/synthetic_input.h"
#include "hosts/script_wait.h"

namespace tavrin {
class TWorkForm;
class VirtualClock;
class VariableStore;
}  // namespace tavrin

namespace tavrin::drive {

class ScriptedDialogs;
class Transcript;

// The program's exit codes.
enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// Waits of scripts (Delay, a negative Delay) run on the virtual clock and
// count as idle, as a pop-up's display time does: the scenario goes on
// meanwhile and `advance` moves them on. While input is held back (a Suspend
// in force) clicks, keys and menu choices are kept aside and, when the hold ends, thrown
// away or (NOBUFFER, or after a negative Delay) given afterwards. A wait for
// another program takes real time with the scenario standing still. While a
// movie plays (pending_work::RealTimeHold) `advance` takes as much real time
// as it moves the clock, so the movie plays as far as the time advanced.
class DriveSession : public QObject, public PopupScenario, public ScriptWait {
public:
    // With `display`, other programs' windows are the X display's; without,
    // the scripted ones (drive/scripted_windows.h).
    DriveSession(Transcript& transcript, std::vector<ScenarioCommand> commands, bool display = false);
    ~DriveSession() override;
    // Plays `container` with the publication's command line `args`; the exit
    // code (messages for code 2 go to standard error).
    int run(const QString& container, const QStringList& args);
    // A pop-up is open and its script waits: the scenario goes on from the
    // next command until the pop-up closes.
    void runWhileOpen(ScriptedPopup& popup) override;
    void waitUntil(const std::function<bool()>& done, bool holdInput) override;
    void busyWait(int ms, const std::function<bool()>& stop) override;
    void waitOutside(const std::function<bool()>& done) override;
    void endInputHold(bool keep) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs until idle: no script running, no posted event pending, no timer
    // due at the current virtual time. False when the publication ended.
    bool settle();
    bool publicationEnded();
    void waitForFirstPage();
    void advance(qint64 ms);
    // The time an `advance` still had to go when a pop-up it closed let its
    // script go on; the next command level goes on with it first.
    void carryOn();
    void execute(const ScenarioCommand& command);
    // Executes one input command given back after a hold; false when none.
    bool replayHeld();
    QWidget* object(const QString& name);
    void runWhileExclusive(ScriptedPopup& popup);
    // The innermost exclusive window open, or null; whether input can reach
    // an object while it is open; where keys go.
    QWidget* exclusiveWindow() const;
    bool reachable(QWidget* object) const;
    QWidget* keyWindow() const;
    void chooseMenu(const QString& path);
    QString currentPageName() const;
    void pageShown(int page);
    void pageEntered(int page);
    void flushPendingPage();

    Transcript& transcript_;
    std::vector<ScenarioCommand> commands_;
    bool display_ = false;
    SyntheticInput input_;
    TWorkForm* form_ = nullptr;
    VirtualClock* clock_ = nullptr;
    VariableStore* variables_ = nullptr;
    ScriptedDialogs* dialogs_ = nullptr;
    std::vector<ScriptedPopup*> openPopups_;  // innermost last
    size_t next_ = 0;                         // the next scenario command
    bool holdInput_ = false;
    std::vector<ScenarioCommand> held_;    // input kept aside during a hold
    std::vector<ScenarioCommand> replay_;  // held input to give now
    qint64 carry_ = 0;
    int activity_ = 0;  // posted events delivered during one pass
    bool ended_ = false;
    bool expectFailed_ = false;
    int pendingPage_ = -1;  // shown, its enter script not finished yet
    QString pendingPageName_;
};

}  // namespace tavrin::drive
