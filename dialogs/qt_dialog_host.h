#pragma once
// The dialog door shown with Qt: the publication dialog, the input box, the
// password form and Qt's file and folder dialogs, all with the publication's
// dialog font. And the desktop's help viewer.
#include <QtCore/QPoint>

#include <optional>

#include "dialogs/dialog_look.h"
#include "hosts/dialog_host.h"
#include "language/dialog_services.h"

class QWidget;

namespace tavrin {

class QtDialogHost : public DialogHost {
public:
    DialogResult show(const DialogRequest& request) override;

    DialogLook& look() { return look_; }
    void setLook(const DialogLook& look) { look_ = look; }

private:
    DialogResult showFindForm(const DialogRequest& request);

    DialogLook look_;
    // Where the find dialog stood when it last closed: it is shown again
    // there (first in the centre of the screen), moved out of the hit's way.
    std::optional<QPoint> findPosition_;
};

// The owner of a modal dialog: the active window, else none (the
// application). A minimised main window is restored first and the mouse
// pointer shown while the dialog is open (see ModalDialogScope).
QWidget* dialogOwner();

class ModalDialogScope {
public:
    ModalDialogScope();
    ~ModalDialogScope();
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;

private:
    bool cursorPushed_ = false;
};

// Opens help files with the desktop's viewer (QDesktopServices). The
// Windows help formats (.hlp, .chm) have no viewer here and are reported.
class DesktopHelpViewer : public HelpViewer {
public:
    bool showHelp(const QString& file, const QString& topic, QString& error) override;
};

}  // namespace tavrin
