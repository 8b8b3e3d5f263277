#pragma once
// The common base of the pop-ups (balloon, sticky note, pop-up image, pop-up
// menu): a borderless, stay-on-top window that does not take the activation.
// run() shows it and dispatches events until it is confirmed, cancelled,
// timed out, the application loses the activation or the pop-up is hidden.
// While it runs an application-wide filter swallows clicks, moves and keys
// meant for other windows: a click elsewhere cancels, Escape cancels, Enter
// confirms, other keys go to the pop-up.
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "hosts/popup_host.h"

class QEventLoop;

namespace tavrin {

class PopupWindow : public QWidget {
public:
    explicit PopupWindow(QWidget* parent = nullptr);
    ~PopupWindow() override;

    // Shows the pop-up at `screenPos` (moved into the work area of the
    // nearest monitor) for `displayTime` ms (0: until the user acts) and
    // returns popup_result::Confirmed or Cancelled. A pop-up already shown is
    // cancelled instead.
    int run(QPoint screenPos, int displayTime);
    int result() const { return result_; }
    void confirm() { finish(popup_result::Confirmed); }
    void cancel() { finish(popup_result::Cancelled); }
    // Screen-saver mouse-exit mode: any move of more than a pixel or any key
    // cancels.
    void setHoverMode(bool on) { hover_ = on; }

    // Keeps `rect` inside `area`: left and top edges first, then right and
    // bottom.
    static QRect keptInside(QRect rect, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    virtual void finish(int result);
    // A pop-up menu switches off the main window's keyboard shortcuts while
    // it is open; the other pop-ups only take the keys.
    virtual bool switchesOffShortcuts() const { return false; }

private:
    bool isMine(QObject* watched) const;

    int result_ = popup_result::Open;
    bool hover_ = false;
    bool hoverStarted_ = false;
    QPoint hoverStart_;
    QPointer<QEventLoop> loop_;
};

}  // namespace tavrin
