#pragma once
// The main window's pointer and icons for the utility actions: the mouse
// pointer in the page list's coordinates (QCursor), and the window's and the
// tray's icon.
#include <QtGui/QIcon>

#include "hosts/icon_host.h"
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
