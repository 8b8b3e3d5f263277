#pragma once
// Screen-saver mode: the modes' numbers, the pointer rectangle that a
// screen saver with MOUSEEXIT= may move in without ending, and the preview
// drawn into the screen-saver settings' preview window.
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <optional>

namespace tavrin {

class WindowHost;

// StartupOptions::screenSaverMode: 0 when the program is no screen saver.
namespace saver_mode {
constexpr int None = 0;
constexpr int Configure = 1;       // started without an argument
constexpr int ConfigureOwned = 2;  // "/C"
constexpr int Run = 3;
constexpr int Preview = 4;         // "/P" window
constexpr int ChangePassword = 5;  // "/A" window
}  // namespace saver_mode

// The page a configure start shows first.
inline constexpr char kConfigPageName[] = "Config";

// The rectangle around the first move: from one pixel left of and above it
// to one pixel right of and below it, exclusive. So a move of one pixel left
// or up stays inside and one of a pixel right or down leaves (the rectangle
// was always cut that way, and publications are tuned to it).
QRect mouseExitRect(QPoint firstMove);

// The pointer of a screen saver with MOUSEEXIT=: the first move sets the
// rectangle, a later move outside it ends the screen saver.
class MouseExit {
public:
    bool moveEnds(QPoint globalPosition);
    void reset() { area_.reset(); }

private:
    std::optional<QRect> area_;
};

// The preview: a child window titled "ScreenSaver" covering the window
// `parent` (an X11 window id), showing `image` stretched over it, or black
// when there is none, until the parent goes away. `windows` tells whether
// the parent is still there. Returns the program's exit code; 1 with
// `error` set when the display server cannot take a window of ours inside
// another program's window.
int runScreenSaverPreview(quint64 parent, const QImage& image, WindowHost& windows, QString* error);

}  // namespace tavrin
