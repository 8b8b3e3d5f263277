#pragma once
// Other programs' windows on an X11 display (Xlib, EWMH where a window
// manager provides it): a process's window found by its _NET_WM_PID, moved
// and sized, raised (_NET_ACTIVE_WINDOW) and lowered. X11 has no switch for
// another program's input, so EnableApp and DisableApp are refused.
#include <QtCore/QByteArray>

#include "hosts/window_host.h"

typedef struct _XDisplay Display;

namespace tavrin {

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
    std::optional<QRect> geometry(quint64 window) override;
    bool setGeometry(quint64 window, const QRect& frame) override;
    QRect workArea(quint64 window) override;
    bool raise(quint64 window) override;
    bool lower(quint64 window) override;
    bool setInputEnabled(quint64 window, bool enabled) override;

private:
    Display* display_ = nullptr;
};

}  // namespace tavrin
