/*
 * Turns window settings into frame flags, positions and saved-position text. windowFrame reads the
 * style and the WINDOWPROPS bits into a WindowFrame, which windowFlags maps to Qt flags.
 * startPosition places an outer size in a work area. parseSavedPosition and formatSavedPosition
 * read and write the "left,top,width,height,max" text. restoredGeometry applies a parsed position,
 * falling back to startPosition. splitRegistryPlace cuts the registry setting at its first
 * backslash.
 */
#include "window/window_placement.h"

#include <QtCore/QStringList>

namespace tavrin {

bool isFullScreenStyle(int windowStyle)
{
    return windowStyle == 1 || windowStyle == 3;
}

WindowFrame windowFrame(int windowStyle, int windowProps)
{
    using namespace window_props;
    WindowFrame f;
    if (isFullScreenStyle(windowStyle)) {
        // The full-screen styles 1 and 3 ignore windowProps entirely: only frameless is set.
        f = WindowFrame{false, false, false, false, false, false, false, false, true};
        return f;
    }
    f.frameless = windowStyle == 2;
    // Style 2 is frameless, so it never gets a caption even when the Caption bit is set.
    f.caption = (windowProps & Caption) && !f.frameless;
    f.sizable = (windowProps & Sizable) != 0;
    f.thinBorder = !f.sizable && windowStyle != 2;
    f.movable = (windowProps & Movable) != 0;
    f.systemMenu = (windowProps & SystemMenu) != 0;
    // The buttons and closeDisabled need the SystemMenu bit: props 16 alone (no 8) gives no
    // minimize button.
    f.minimizeButton = f.systemMenu && (windowProps & MinimizeButton);
    f.maximizeButton = f.systemMenu && (windowProps & MaximizeButton);
    f.closeDisabled = f.systemMenu && (windowProps & CloseDisabled);
    return f;
}

Qt::WindowFlags windowFlags(const WindowFrame& f)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    // This returns before any other hint, so a frameless window gets no title, menu or buttons.
    if (f.frameless)
        return flags | Qt::FramelessWindowHint;
    if (f.caption)
        flags |= Qt::WindowTitleHint;
    if (f.systemMenu) {
        flags |= Qt::WindowSystemMenuHint;
        if (!f.closeDisabled)
            flags |= Qt::WindowCloseButtonHint;
        if (f.minimizeButton)
            flags |= Qt::WindowMinimizeButtonHint;
        if (f.maximizeButton)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

QPoint startPosition(int windowPos, const QRect& work, const QSize& outer)
{
    // Columns: centre for 0..2, left for 3..5, right for 6..8; rows: top for
    // 1, 3, 6, bottom for 2, 5, 8, centre for 0, 4, 7.
    int x = work.x() + (work.width() - outer.width()) / 2;
    // Worked case: windowPos 5, work (0,0,1000,800), outer 200x100 gives x = 0 and y = 700. Values
    // outside 0..8 stay centred on both axes.
    if (windowPos >= 3 && windowPos <= 5)
        x = work.x();
    if (windowPos >= 6 && windowPos <= 8)
        x = work.x() + work.width() - outer.width();
    int y = work.y() + (work.height() - outer.height()) / 2;
    if (windowPos == 1 || windowPos == 3 || windowPos == 6)
        y = work.y();
    if (windowPos == 2 || windowPos == 5 || windowPos == 8)
        y = work.y() + work.height() - outer.height();
    return {x, y};
}

std::optional<SavedPosition> parseSavedPosition(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Fewer than four fields give nothing. Fields after the fifth are ignored, and the fifth means
    // maximized only when it is exactly "1" after trimming.
    if (parts.size() < 4)
        return std::nullopt;
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    SavedPosition p{n[0], n[1], n[2], n[3], false};
    p.maximized = parts.size() >= 5 && parts[4].trimmed() == QLatin1String("1");
    return p;
}

QString formatSavedPosition(const QRect& g, bool maximized)
{
    return QStringLiteral("%1,%2,%3,%4,%5").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(maximized ? 1 : 0);
}

QRect restoredGeometry(const SavedPosition& saved, const QRect& current, bool sizable, const QRect& desktop,
                       const QList<QRect>& screens, const QRect& primaryWorkArea, int windowPos)
{
    QRect r = current;
    if (sizable && saved.width > 0 && saved.height > 0)
        r.setSize({saved.width, saved.height});
    int left = saved.left;
    int top = saved.top;
    // Only a position past the right or bottom edge is pulled back; a negative one is kept. For
    // example, desktop (0,0,1920,1080), left 3000 and width 800 give left 1120.
    if (left > desktop.x() + desktop.width())
        left = qMax(0, desktop.x() + desktop.width() - r.width());
    if (top > desktop.y() + desktop.height())
        top = qMax(0, desktop.y() + desktop.height() - r.height());
    r.moveTopLeft({left, top});
    bool visible = false;
    // A window that meets no screen, including an empty rectangle, which intersects nothing, falls
    // back to the start position on the primary work area.
    for (const QRect& s : screens)
        visible = visible || s.intersects(r);
    if (!visible)
        r.moveTopLeft(startPosition(windowPos, primaryWorkArea, r.size()));
    return r;
}

std::optional<RegistryPlace> splitRegistryPlace(const QString& windowRegKey)
{
    const qsizetype cut = windowRegKey.indexOf(QLatin1Char('\\'));
    // A cut at -1 (no backslash) or 0 (a leading one) is rejected, as is a trailing backslash. For
    // example, "HKCU\Software\X" gives root "HKCU" and key "Software\X".
    if (cut <= 0 || cut + 1 >= windowRegKey.size())
        return std::nullopt;
    return RegistryPlace{windowRegKey.left(cut), windowRegKey.mid(cut + 1)};
}

}  // namespace tavrin
