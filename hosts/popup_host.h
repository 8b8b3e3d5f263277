#pragma once
// What the pop-up actions ask of the window layer: the pop-ups the script
// waits for (balloon, sticky note, pop-up image, pop-up menu) and the
// floating windows that stay open while it goes on (image, text and custom
// windows). The actions read their parameters and report errors; the host
// shows. Coordinates are page coordinates; kCentred (-1) asks for the
// centred position each pop-up defines. QtCore only.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "hosts/host_ref.h"

namespace tavrin {

namespace popup_result {
constexpr int Open = 0;
constexpr int Confirmed = 1;  // a click on the pop-up, Enter or another key
constexpr int Cancelled = 2;  // Escape, a click elsewhere, the display time, a failure
}  // namespace popup_result

constexpr int kCentred = -1;

enum class PopUpImageOutcome { Shown, AlreadyOpen, NotLoaded };

enum class CustomWindowOutcome { Opened, Reused, NoSuchObject };

class PopupHost {
public:
    virtual ~PopupHost() = default;
    // Pop-ups: each waits until it closes and returns its popup_result.
    // `displayTime` in milliseconds, 0 waits for the user. Texts use "|" for
    // line breaks as written.
    virtual int balloon(const QString& text, int left, int top, int displayTime) = 0;
    virtual int stickyNote(int left, int top, const QString& text, int displayTime) = 0;
    virtual PopUpImageOutcome popUpImage(int left, int top, const QString& file, int displayTime, const QString& effect,
                                         int speed) = 0;
    // The chosen item's number (1 = first, separators "-" counted), 0 for
    // nothing chosen. A menu already open is closed and counts as nothing
    // chosen.
    virtual int menu(int left, int top, const QStringList& items) = 0;

    // Floating windows; `name` is the file or object name they are found by.
    // False when the file cannot be shown.
    virtual bool imageWindow(const QString& title, int left, int top, const QString& file) = 0;
    virtual bool textWindow(const QString& title, int left, int top, int width, int height, const QString& file,
                            const QString& options) = 0;
    virtual CustomWindowOutcome customWindow(const QString& title, int left, int top, const QString& objectName,
                                             const QString& options) = 0;
    // CloseWindow: a name, "FIND" or empty (every image and text window, then
    // the find dialog). CloseCustomWindow: a name or empty (every custom
    // window). Persistent windows stay.
    virtual void closeWindow(const QString& name) = 0;
    virtual void closeCustomWindow(const QString& name) = 0;
};

// No window layer: pop-ups count as cancelled (nothing chosen), floating
// windows do not open and report nothing, no object is found for a custom
// window.
class NullPopupHost final : public PopupHost {
public:
    int balloon(const QString&, int, int, int) override { return popup_result::Cancelled; }
    int stickyNote(int, int, const QString&, int) override { return popup_result::Cancelled; }
    PopUpImageOutcome popUpImage(int, int, const QString&, int, const QString&, int) override
    {
        return PopUpImageOutcome::Shown;
    }
    int menu(int, int, const QStringList&) override { return 0; }
    bool imageWindow(const QString&, int, int, const QString&) override { return true; }
    bool textWindow(const QString&, int, int, int, int, const QString&, const QString&) override { return true; }
    CustomWindowOutcome customWindow(const QString&, int, int, const QString&, const QString&) override
    {
        return CustomWindowOutcome::NoSuchObject;
    }
    void closeWindow(const QString&) override {}
    void closeCustomWindow(const QString&) override {}
};
template <>
PopupHost& nullHost<PopupHost>();

}  // namespace tavrin
