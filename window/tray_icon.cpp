/*
 * Wraps QSystemTrayIcon behind TrayIcon. The factory answers null when the desktop has no tray.
 * Otherwise the icon calls onRestore, if one is set, when it is triggered or double-clicked.
 */
#include "window/tray_icon.h"

#include <QtGui/QIcon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

namespace tavrin {

namespace {

class DesktopTrayIcon : public TrayIcon {
public:
    DesktopTrayIcon(QWidget* owner, const QIcon& icon) : icon_(icon, owner)
    {
        // The connection's context object is icon_ itself, so the connection ends with the member
        // and the lambda's `this` cannot be used after the object is gone.
        QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_, [this](QSystemTrayIcon::ActivationReason reason) {
            if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && onRestore)
                onRestore();
        });
    }
    void setToolTip(const QString& text) override { icon_.setToolTip(text); }
    void setMenu(QMenu* menu) override { icon_.setContextMenu(menu); }
    void show() override { icon_.show(); }
    void setIcon(const QIcon& icon) override { icon_.setIcon(icon); }

private:
    QSystemTrayIcon icon_;
};

}  // namespace

std::unique_ptr<TrayIcon> createDesktopTrayIcon(QWidget* owner, const QIcon& icon)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::make_unique<DesktopTrayIcon>(owner, icon);
}

}  // namespace tavrin
