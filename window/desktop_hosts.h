#pragma once
// The main window's pointer, keyboard and icons for the utility and
// program actions: the mouse pointer in the page list's coordinates
// (QCursor), keys typed into our own window, and the window's and the
// tray's icon.
#include <QtGui/QIcon>

#include "hosts/icon_host.h"
#include "hosts/keyboard_host.h"
#include "hosts/pointer_host.h"

namespace tavrin {

class TWorkForm;

class QtPointerHost final : public PointerHost {
public:
    explicit QtPointerHost(TWorkForm& form) : form_(form) {}
    QPoint position() const override;
    void glide(const std::vector<QPoint>& path) override;
    void click() override;

private:
    TWorkForm& form_;
};

// Keys for the active window of ours (a dialog or floating window the user
// is in), else the main window.
class QtKeyboardHost final : public KeyboardHost {
public:
    explicit QtKeyboardHost(TWorkForm& form) : form_(form) {}
    bool typeKeys(const std::vector<KeyStroke>& strokes) override;

private:
    TWorkForm& form_;
};

class WindowIconHost final : public IconHost {
public:
    explicit WindowIconHost(TWorkForm& form) : form_(form) {}
    bool hasTrayIcon() const override;
    bool setIcon(IconTarget target, const QByteArray& data) override;

private:
    TWorkForm& form_;
    // The icon the window had before the first LoadIcon: the runtime's own.
    QIcon original_;
    bool originalTaken_ = false;
};

}  // namespace tavrin
