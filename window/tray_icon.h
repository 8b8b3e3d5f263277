#pragma once
// The tray icon of a tray publication (run mode 2) behind a seam: the
// desktop's tray where there is one, a fake in tests (the offscreen platform
// has none).
#include <QtCore/QString>

#include <functional>
#include <memory>

class QIcon;
class QMenu;
class QWidget;

namespace tavrin {

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual void setToolTip(const QString& text) = 0;
    // The menu shown on the right button (the description's tray menu).
    virtual void setMenu(QMenu* menu) = 0;
    virtual void show() = 0;
    // LoadIcon's icon; a tray that cannot change it keeps its own.
    virtual void setIcon(const QIcon&) {}
    // The left button released on the icon, or a double click: the window
    // is shown again.
    std::function<void()> onRestore;
};

// Makes the tray icon; null when the desktop has no tray.
using TrayIconFactory = std::function<std::unique_ptr<TrayIcon>(QWidget* owner, const QIcon& icon)>;

// The desktop's tray (QSystemTrayIcon); null when there is none.
std::unique_ptr<TrayIcon> createDesktopTrayIcon(QWidget* owner, const QIcon& icon);

}  // namespace tavrin
