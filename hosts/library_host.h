#pragma once
#include <QtCore/QString>

#include "hosts/host_ref.h"

namespace tavrin {

struct LibraryHeader;  // startup/library_member.h

// What opening and closing the library asks of the window side. The engine
// owns the interface; the main window fills it in. Defaults do nothing.
class LibraryHost {
public:
    virtual ~LibraryHost() = default;
    virtual void loadApplicationIcon(const QString& iconFile) {}
    // Called after the header is read unless the library is opened for a
    // publication switch; a second copy of a single-instance publication
    // hands over its command line and ends here.
    virtual void applySingleInstance(const LibraryHeader& header) {}
    virtual void changeDisplayMode(int width, int height, int bits) {}
    virtual void restoreDisplayMode() {}
    virtual void removeFont(const QString& path) {}
    virtual void fontsChanged() {}
};

// No window: the defaults (nothing to do).
class NullLibraryHost final : public LibraryHost {};
template <>
LibraryHost& nullHost<LibraryHost>();

}  // namespace tavrin
