#pragma once
// What plug-in libraries and the debugger may ask the running publication
// (the interface requests): its page names and subroutine labels, an
// object's window handle, a message in the publication dialog, a page drawn
// into the page image. The main window answers; the null host knows no pages.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "hosts/host_ref.h"

namespace tavrin {

// A picture's pixels as a library sees them: 32-bit premultiplied ARGB,
// `stride` bytes a row. Valid until the picture's owner changes it.
struct PixelBuffer {
    uchar* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

class ExtensionHost {
public:
    virtual ~ExtensionHost() = default;
    // The names of pages 1 to count-1 (the master page is not named).
    virtual QStringList pageNames() const { return {}; }
    // The labels of the publication's subroutine text, without their ":".
    virtual QStringList subroutineLabels() const { return {}; }
    // The window handle of a page object (an X11 window id where there is
    // one), 0 when there is no such object or it has no window.
    virtual quint64 objectWindowHandle(const QString& objectName) const { return 0; }
    // The publication dialog titled L_ERRORTITLE, one L_OK button, the
    // alert-box image.
    virtual void showExtensionMessage(const QString& text) {}
    // Draws the named page into the page image and returns the image's
    // handle (0 when there is no such page).
    virtual quint64 renderPageImage(const QString& pageName) { return 0; }
    // The pixels behind a picture handle this host gave out; empty for any
    // other number.
    virtual PixelBuffer pixelBuffer(quint64 handle) { return {}; }
    // The main window's handle (an X11 window id where there is one, else 0).
    virtual quint64 mainWindowHandle() const { return 0; }
};

class NullExtensionHost final : public ExtensionHost {};
template <>
ExtensionHost& nullHost<ExtensionHost>();

}  // namespace tavrin
