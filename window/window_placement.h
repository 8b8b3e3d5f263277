#pragma once
// The window settings turned into geometry and frame: the frame WINDOWPROPS=
// asks for, the start position of WINDOWPOS=, and the saved position of
// WINDOWREGKEY=. Pure functions, so the rules are tested without a screen.
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/Qt>

#include <optional>

namespace tavrin {

// WINDOWPROPS= bits.
namespace window_props {
constexpr int Caption = 1;
constexpr int Sizable = 2;
constexpr int Movable = 4;
constexpr int SystemMenu = 8;
constexpr int MinimizeButton = 16;
constexpr int MaximizeButton = 32;
constexpr int CloseDisabled = 128;
}  // namespace window_props

struct WindowFrame {
    bool caption = true;
    bool sizable = true;
    bool thinBorder = false;  // a fixed frame keeps a thin border (not in style 2)
    bool movable = true;
    bool systemMenu = true;
    bool minimizeButton = true;
    bool maximizeButton = true;
    bool closeDisabled = false;  // the Close item is disabled and Close ignored
    bool frameless = false;      // full-screen and shaped styles
};

WindowFrame windowFrame(int windowStyle, int windowProps);
Qt::WindowFlags windowFlags(const WindowFrame& frame);
bool isFullScreenStyle(int windowStyle);

// The outer window's top-left in the work area for WINDOWPOS= 0..8.
QPoint startPosition(int windowPos, const QRect& workArea, const QSize& outerSize);

// The client size of styles 1 and 3: the monitor, or its work area with the
// edge of a self-hiding taskbar left free by 2 pixels.
struct SavedPosition {
    int left = 0, top = 0, width = 0, height = 0;
    bool maximized = false;
};
// "left,top,width,height,max"; nothing when the text does not hold at least
// the four numbers.
std::optional<SavedPosition> parseSavedPosition(const QString& text);
QString formatSavedPosition(const QRect& normalGeometry, bool maximized);
// The outer rectangle after restoring: left and top always, width and height
// only with a sizable frame; a left or top beyond the desktop moves back in
// (desktop size minus window size, at least 0). A mend: a rectangle that
// then meets no screen at all is placed on the primary screen's work area
// at the start position.
QRect restoredGeometry(const SavedPosition& saved, const QRect& current, bool sizable, const QRect& desktop,
                       const QList<QRect>& screens, const QRect& primaryWorkArea, int windowPos);

// The registry place of WINDOWREGKEY=: root name, then the key and value
// name as RegistryRead and RegistryWrite take them.
struct RegistryPlace {
    QString root;
    QString keyAndName;
};
std::optional<RegistryPlace> splitRegistryPlace(const QString& windowRegKey);

}  // namespace tavrin
