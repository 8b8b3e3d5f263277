#pragma once
// Other programs' windows for SetWindowPos ... DropFile: found by the
// process that owns them or by their title or class, moved, raised,
// lowered, shielded from input, typed into, dropped on and closed. The
// actions resolve the program; the host talks to the display server. QtCore
// only.
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

#include "hosts/host_ref.h"
#include "platform/key_text.h"

namespace tavrin {

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // False where the display server offers no such control (Wayland,
    // offscreen): the actions then report that and the script goes on.
    virtual bool supported() const = 0;
    // The main window of process `pid`: among its top-level windows (not of
    // the class "TApplication"), one that accepts dropped files is
    // preferred, then the first one found; nothing when it has none.
    virtual std::optional<quint64> mainWindow(qint64 pid) = 0;
    // A top-level window whose title or class is `name` (without regard to
    // case); nothing when there is none.
    virtual std::optional<quint64> findWindow(const QString& name) = 0;
    // The window's frame on the screen.
    virtual std::optional<QRect> geometry(quint64 window) = 0;
    virtual bool setGeometry(quint64 window, const QRect& frame) = 0;
    // The work area of the screen the window is on (for centring).
    virtual QRect workArea(quint64 window) = 0;
    virtual bool raise(quint64 window) = 0;
    virtual bool lower(quint64 window) = 0;
    // False where the window's input cannot be switched.
    virtual bool setInputEnabled(quint64 window, bool enabled) = 0;
    // Asks the window to close, as its close box would.
    virtual bool requestClose(quint64 window) = 0;
    // Brings the window forward, gives it the keyboard focus and types
    // `strokes` as a keyboard would. False with `error` set when it cannot.
    virtual bool sendKeys(quint64 window, const std::vector<KeyStroke>& strokes, QString* error) = 0;
    // Whether the window takes files dropped on it.
    virtual bool acceptsDrops(quint64 window) = 0;
    // Drops `files` (host paths) at the top-left corner of the window. False
    // with `error` set when the window refuses them or does not answer.
    virtual bool dropFiles(quint64 window, const QStringList& files, QString* error) = 0;
};

// No display server to talk to.
class NullWindowHost final : public WindowHost {
public:
    bool supported() const override { return false; }
    std::optional<quint64> mainWindow(qint64) override { return std::nullopt; }
    std::optional<quint64> findWindow(const QString&) override { return std::nullopt; }
    std::optional<QRect> geometry(quint64) override { return std::nullopt; }
    bool setGeometry(quint64, const QRect&) override { return false; }
    QRect workArea(quint64) override { return {}; }
    bool raise(quint64) override { return false; }
    bool lower(quint64) override { return false; }
    bool setInputEnabled(quint64, bool) override { return false; }
    bool requestClose(quint64) override { return false; }
    bool sendKeys(quint64, const std::vector<KeyStroke>&, QString*) override { return false; }
    bool acceptsDrops(quint64) override { return false; }
    bool dropFiles(quint64, const QStringList&, QString*) override { return false; }
};
template <>
WindowHost& nullHost<WindowHost>();

}  // namespace tavrin
