#pragma once
// Hangs the dialog and pop-up services on the interpreter for one
// publication: the dialog door the window was given (Qt or a driver's), the
// publication's dialog settings and texts, the dialog font and images, the
// desktop help viewer and the Qt pop-up host. The main window keeps one and
// calls apply() after loading the description and clear() when the
// publication closes.
#include <QtCore/QRect>

#include <functional>
#include <memory>

#include "dialogs/qt_dialog_host.h"
#include "dialogs/qt_popup_host.h"
#include "language/dialog_services.h"

namespace tavrin {

class ImageCache;
class Interpreter;
class RuntimeDialogs;
namespace description {
struct PublicationSettings;
}

class DialogSetup {
public:
    DialogSetup(Interpreter& interpreter, RuntimeDialogs& door);
    ~DialogSetup();

    void apply(const description::PublicationSettings& settings, const QString& appTitle, ImageCache* images,
               std::function<QRect()> pageArea, bool hoverMode);
    // Unhangs the services; the floating windows close unless a switch to
    // another publication keeps them (`closeWindows` false).
    void clear(bool closeWindows = true);

    DialogServices& services() { return services_; }
    QtPopupHost& popups() { return popups_; }
    // A pop-up host to hang on the interpreter instead of the Qt one (a
    // headless driver's, which may show the floating windows through
    // popups()); kept across publication switches. Null: the Qt host.
    void setPopupHost(PopupHost* host);

private:
    Interpreter& interpreter_;
    RuntimeDialogs& door_;
    DialogServices services_;
    DesktopHelpViewer help_;
    QtPopupHost popups_;
    PopupHost* popupHost_ = nullptr;
};

}  // namespace tavrin
