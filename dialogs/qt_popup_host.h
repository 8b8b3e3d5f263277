#pragma once
// The pop-ups and floating windows shown with Qt. Page coordinates become
// screen positions through the page area the main window reports.
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <functional>

#include "dialogs/dialog_look.h"
#include "hosts/popup_host.h"

class QWidget;

namespace tavrin {

class CustomWindowForm;
class CustomWindowSite;
class Interpreter;
class PopupWindow;

class QtPopupHost : public PopupHost {
public:
    QtPopupHost();
    ~QtPopupHost() override;

    DialogLook& look() { return look_; }
    void setLook(const DialogLook& look) { look_ = look; }
    // The page area of the main window on the screen; the screen's work area
    // when not set.
    void setPageArea(std::function<QRect()> pageArea) { pageArea_ = std::move(pageArea); }
    // Screen-saver mouse-exit mode for every pop-up.
    void setHoverMode(bool on) { hover_ = on; }
    // Plays a transition effect on a shown window from one picture of it to
    // another (the window layer's effect player); unset: no effects.
    using EffectPlayer = std::function<void(QWidget& window, const QImage& before, const QImage& after,
                                            const QString& effect, int speed)>;
    void setEffectPlayer(EffectPlayer player) { effectPlayer_ = std::move(player); }
    // Called before a pop-up opens (the hovered object gets its mouse-leave).
    void setBeforePopup(std::function<void()> f) { beforePopup_ = std::move(f); }
    // The page objects and main window custom windows need; without one no
    // object is found.
    void setCustomWindowSite(CustomWindowSite* site) { site_ = site; }
    // The interpreter of the custom windows' open and close subroutines and
    // their variables; without one they are left out.
    void setInterpreter(Interpreter* interpreter) { interpreter_ = interpreter; }
    // How CustomWindow waits while an exclusive window is open: until
    // `isOpen` turns false. By default a local event loop (the modal
    // display); a headless driver waits on its scenario instead.
    using ExclusiveWait = std::function<void(QWidget& window, const std::function<bool()>& isOpen)>;
    void setExclusiveWait(ExclusiveWait wait) { exclusiveWait_ = std::move(wait); }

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
    // The main window closes or the publication ends: every floating
    // window, persistent ones too. The custom windows' close subroutines do
    // not run then (the publication's pages may be gone already).
    void closeAll();

    QRect pageArea() const;
    // The size of an image as the pop-ups load it; empty when it does not load.
    QSize imageSize(const QString& file) const;
    int openWindowCount() const;
    QWidget* findWindow(const QString& name) const;
    // The page objects shown in open custom windows, in opening order.
    QList<QWidget*> customWindowObjects() const;
    bool exclusiveOpen() const;

private:
    struct Floating {
        QPointer<QWidget> window;
        QString name;
        int kind = 0;  // 0 image, 1 text, 3 custom
        bool persistent = false;
        int flags = 0;  // 2 exclusive, 4 no close button, 8 fixed position, 16 persistent
    };
    void placeCustom(CustomWindowForm& window, int left, int top);
    void customWindowClosing(CustomWindowForm& window);
    void runSubroutine(const QString& label);
    void restackFloating();
    int runPopup(PopupWindow& popup, QPoint at, int displayTime);
    QPoint pagePoint(int left, int top, QSize size) const;
    void placeFloating(QWidget& window, int left, int top);
    void prune();

    DialogLook look_;
    std::function<QRect()> pageArea_;
    std::function<void()> beforePopup_;
    EffectPlayer effectPlayer_;
    bool hover_ = false;
    bool ending_ = false;
    CustomWindowSite* site_ = nullptr;
    Interpreter* interpreter_ = nullptr;
    ExclusiveWait exclusiveWait_;
    QPointer<PopupWindow> openMenu_;
    bool imageOpen_ = false;
    QList<Floating> floating_;
};

}  // namespace tavrin
