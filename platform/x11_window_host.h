#pragma once
// Other programs' windows on an X11 display (Xlib, EWMH where a window
// manager provides it): a process's window found by its _NET_WM_PID, or a
// window by its title (_NET_WM_NAME, WM_NAME) or class (WM_CLASS); moved
// and sized, raised (_NET_ACTIVE_WINDOW) and lowered; closed through
// WM_DELETE_WINDOW; typed into with XTest; dropped on through XDND. X11 has
// no switch for another program's input: "disabling" a window covers it
// with an input-only window of ours that takes its pointer and key events,
// and takes the keyboard focus from it.
#include <QtCore/QByteArray>

#include <map>
#include <memory>

#include "hosts/window_host.h"

typedef struct _XDisplay Display;

namespace tavrin {

class X11SpareKeys;

class X11WindowHost final : public WindowHost {
public:
    // A connection of its own to `displayName` ($DISPLAY when empty);
    // unsupported when it cannot be opened.
    explicit X11WindowHost(const QByteArray& displayName = QByteArray());
    ~X11WindowHost() override;
    X11WindowHost(const X11WindowHost&) = delete;
    X11WindowHost& operator=(const X11WindowHost&) = delete;

    bool supported() const override { return display_ != nullptr; }
    std::optional<quint64> mainWindow(qint64 pid) override;
    std::optional<quint64> findWindow(const QString& name) override;
    std::optional<QRect> geometry(quint64 window) override;
    bool setGeometry(quint64 window, const QRect& frame) override;
    QRect workArea(quint64 window) override;
    bool raise(quint64 window) override;
    bool lower(quint64 window) override;
    bool setInputEnabled(quint64 window, bool enabled) override;
    bool requestClose(quint64 window) override;
    bool sendKeys(quint64 window, const std::vector<KeyStroke>& strokes, QString* error) override;
    bool acceptsDrops(quint64 window) override;
    bool dropFiles(quint64 window, const QStringList& files, QString* error) override;

private:
    struct Shield {
        quint64 cover = 0;          // our input-only window over it
        bool hadInputHint = false;  // its WM_HINTS input field before
        bool inputHint = true;
    };
    // Throws away the events of our own windows (the shields' input).
    void drainEvents();

    Display* display_ = nullptr;
    std::map<quint64, Shield> shields_;  // disabled windows
    std::unique_ptr<X11SpareKeys> spareKeys_;  // made on the first typing
};

}  // namespace tavrin
