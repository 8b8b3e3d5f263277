#pragma once
// The program's icons for LoadIcon: the window's (and the taskbar's) and the
// tray icon's. QtCore only.
#include <QtCore/QByteArray>

#include "hosts/host_ref.h"

namespace tavrin {

enum class IconTarget { Application, TrayIcon };

class IconHost {
public:
    virtual ~IconHost() = default;
    virtual bool hasTrayIcon() const = 0;
    // The icon made of `data` (an icon or image file's bytes); empty data
    // gives the runtime's own icon. False, the icon unchanged, when the data
    // is no loadable image.
    virtual bool setIcon(IconTarget target, const QByteArray& data) = 0;
};

// No window: no tray icon, every icon taken and shown nowhere.
class NullIconHost final : public IconHost {
public:
    bool hasTrayIcon() const override { return false; }
    bool setIcon(IconTarget, const QByteArray&) override { return true; }
};
template <>
IconHost& nullHost<IconHost>();

}  // namespace tavrin
