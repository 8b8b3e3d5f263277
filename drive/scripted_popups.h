#pragma once
// The driver's pop-ups. A balloon, sticky note or pop-up image stays open on
// the driver's virtual clock while the scenario goes on: `advance` past its
// display time closes it (cancelled, as the display timer does), `key` and
// `type` reach it (Escape cancels, any other key confirms), a click
// elsewhere cancels it and is swallowed, mouse moves and focus changes are
// swallowed, and `menu` or `quit` first cancel it as leaving the
// application would. One still open when the scenario ends is cancelled.
// The script that opened it waits meanwhile, as it waits for a user.
//
// A pop-up menu is answered at once like a dialog whose buttons are its
// items: the next queued `answer` names the item by its caption ("&" marks
// left out, without regard to case); `Cancel`, an unknown caption or no
// queued answer choose nothing. It is written to the transcript as
//     dialog "" "ITEM|ITEM|..." -> "CHOSEN"     ("Cancel" for nothing)
//
// Floating windows (image, text and custom windows) are the runtime's own,
// on the offscreen platform: they never wait, except an exclusive custom
// window. Its action waits while the scenario goes on, never on real time,
// until the window has closed (a script's CloseWindow or CloseCustomWindow,
// or the main window closing); meanwhile clicks reach only the objects of
// that window, keys go to it and the main window's menu is not reached. One
// still open when the scenario ends lets its action go on, open.
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "hosts/popup_host.h"

namespace tavrin {
class PublicationClock;
class QtPopupHost;
}  // namespace tavrin

namespace tavrin::drive {

class ScriptedDialogs;
class Transcript;

// One pop-up the script waits for.
struct ScriptedPopup {
    enum Kind { Balloon, StickyNote, Image, Exclusive, Wait };
    Kind kind = Balloon;
    int result = popup_result::Open;
    // An exclusive window: the window, and whether it is still open.
    QPointer<QWidget> window;
    std::function<bool()> windowOpen;

    bool isOpen() const { return result == popup_result::Open && (!windowOpen || windowOpen()); }
};

// What goes on while a pop-up is open: the scenario, from the driver's
// session. Returns when the pop-up's result is set or the scenario has no
// more commands (the pop-up is then cancelled).
class PopupScenario {
public:
    virtual ~PopupScenario() = default;
    virtual void runWhileOpen(ScriptedPopup& popup) = 0;
};

class ScriptedPopups : public PopupHost {
public:
    // `windows` shows the floating windows and tells whether an image loads.
    ScriptedPopups(Transcript& transcript, ScriptedDialogs& answers, PublicationClock& clock, QtPopupHost& windows);
    ~ScriptedPopups() override;

    void setScenario(PopupScenario* scenario) { scenario_ = scenario; }

    int balloon(const QString& text, int left, int top, int displayTime) override;
    int stickyNote(int left, int top, const QString& text, int displayTime) override;
    PopUpImageOutcome popUpImage(int left, int top, const QString& file, int displayTime, const QString& effect,
                                 int speed) override;
    int menu(int left, int top, const QStringList& items) override;
    bool imageWindow(const QString& title, int left, int top, const QString& file) override;
    bool textWindow(const QString& title, int left, int top, int width, int height, const QString& file,
                    const QString& options) override;
    CustomWindowOutcome customWindow(const QString& title, int left, int top, const QString& objectName,
                                     const QString& options) override;
    void closeWindow(const QString& name) override;
    void closeCustomWindow(const QString& name) override;

private:
    int hold(ScriptedPopup::Kind kind, int displayTime);
    void holdExclusive(QWidget& window, const std::function<bool()>& isOpen);

    Transcript& transcript_;
    ScriptedDialogs& answers_;
    PublicationClock& clock_;
    QtPopupHost& windows_;
    PopupScenario* scenario_ = nullptr;
    // The pop-ups open now, innermost last (one of each kind at most).
    std::vector<ScriptedPopup*> open_;
};

// The item a scripted answer chooses: 1-based, separators counted; 0 when
// the answer is "Cancel" or names no item.
int menuItemForAnswer(const QStringList& items, const QString& answer);

}  // namespace tavrin::drive
