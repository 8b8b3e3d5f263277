#pragma once
// The custom window: a floating window that shows a page object lifted off
// its page, and gives the object back when it closes. What it needs of the
// page objects and the main window comes through CustomWindowSite (the
// object layer fills it in; tests use a fake), so this library stays free
// of the object classes.
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QKeyEvent;

namespace tavrin {

// The option words of CustomWindow, found anywhere in the text without
// regard to case.
struct CustomWindowOptions {
    enum class Border { Dialog, None, Tool, Sizeable };
    bool fixedPosition = false;  // FIXEDPOS: a child of the main window; every other word is ignored
    Border border = Border::Dialog;
    bool exclusive = false;      // Exclusive: modal
    bool noCloseButton = false;  // NoCloseBtn: no system buttons
    bool persistent = false;     // "@": CloseWindow and CloseCustomWindow leave it open

    // The floating window's option flags: 2 exclusive, 4 no close button,
    // 8 fixed position, 16 persistent.
    int flags() const;
};

CustomWindowOptions parseCustomWindowOptions(const QString& text);

class CustomWindowSite {
public:
    virtual ~CustomWindowSite() = default;
    // The object of that name on the pages: the current page first (groups
    // and containers searched), then every page from the master page on;
    // objects shown in custom windows are not searched. Null for none.
    virtual QWidget* findPageObject(const QString& name) = 0;
    // The object's alignment fills its parent.
    virtual bool fillsParent(QWidget* object) = 0;
    // A group or a container (a borderless window is dragged by it).
    virtual bool isGroupOrContainer(QWidget* object) = 0;
    // The object's shown state (its published visibility).
    virtual bool objectVisible(QWidget* object) = 0;
    virtual void setObjectVisible(QWidget* object, bool on) = 0;
    // The object goes into a window (`intoWindow`, told before it leaves
    // its page) or came back to its surface (told after): its inner
    // controls follow (made when shown, released off screen).
    virtual void objectMoved(QWidget* object, bool intoWindow) = 0;
    // Lays out the aligned objects of a surface inside `client`.
    virtual void alignObjects(QWidget* surface, QRect client) = 0;
    // The main window (the parent of a fixed-position window) and the
    // origin fixed coordinates count from in it: its client area less the
    // scroll position.
    virtual QWidget* mainWindow() = 0;
    virtual QPoint fixedOrigin() = 0;
    // Keys pressed in a custom window: F1 opens the help; the others may be
    // a shortcut of an object on `surface`. True when taken.
    virtual void help() = 0;
    virtual bool hotKey(QWidget* surface, QKeyEvent* event) = 0;
};

// The window itself (kind 3 of the floating windows). The host creates it,
// lifts the object with lift(), and is told by `onClose` when a close has
// been accepted (by the user or the host), before the window goes.
class CustomWindowForm : public QWidget {
public:
    CustomWindowForm(const QString& name, const CustomWindowOptions& options, CustomWindowSite& site, QWidget* parent);
    ~CustomWindowForm() override;

    QString name() const { return name_; }
    const CustomWindowOptions& options() const { return options_; }
    QWidget* surface() const { return surface_; }
    QWidget* object() const { return object_; }

    // Takes the object off its surface onto this window's surface at 0,0,
    // remembering where it was; the window's client size becomes the
    // object's size (an object that fills its parent fills the window).
    void lift(QWidget* object);
    // Gives the object back to the surface it came from, with its former
    // bounds and visibility at its former place in the child order. When
    // that surface is gone, the object goes with the window.
    void giveBack();

    // Closing: set once a close was accepted, so a second request (from the
    // close script, say) is ignored.
    bool closing() const { return closing_; }
    bool closed() const { return closed_; }
    std::function<void(CustomWindowForm&)> onClose;

    // The stay-on-top style (taken away while exclusive windows are open).
    void setStayOnTop(bool on);
    // The window's own handle: the platform's id of the top-level window.
    quint64 handle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString name_;
    CustomWindowOptions options_;
    CustomWindowSite& site_;
    QWidget* surface_ = nullptr;
    QPointer<QWidget> object_;
    QPointer<QWidget> formerParent_;
    QPointer<QWidget> formerAbove_;  // the sibling just above it: its place in the child order
    QRect formerGeometry_;
    bool formerVisible_ = true;
    bool dragging_ = false;
    QPoint dragStart_;
    bool closing_ = false;
    bool closed_ = false;
};

}  // namespace tavrin
