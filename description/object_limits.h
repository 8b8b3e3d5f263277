#pragma once
// What an object's geometry and font can be. The window system holds window
// positions and sizes in 16 bits, and Qt's rectangle arithmetic (right =
// left + width - 1, intersections, translations) overflows near 2^31, so a
// description or a script giving X, Y, W or H far outside what can be shown
// is clamped here instead of reaching either; likewise a font size, whose
// pixel size is computed from it and whose glyphs are rendered at that size.
#include <QtCore/QtGlobal>

#include <algorithm>

namespace tavrin {

// Positions (X, Y, line end points) lie in [kMinCoordinate, kMaxCoordinate].
inline constexpr int kMinCoordinate = -32768;
inline constexpr int kMaxCoordinate = 32767;
// Widths and heights lie in [0, kMaxExtent].
inline constexpr int kMaxExtent = 32767;
// Font sizes are 1 to kMaxFontPoints points (negative sizes count as their
// magnitude).
inline constexpr int kMaxFontPoints = 1000;

// A text object lays out at most this many characters of its text: Qt's
// line breaking of one unbroken word is quadratic in its length (two
// million characters take minutes), and no text object shows that much.
// The object's text itself is kept whole.
inline constexpr qsizetype kMaxLaidOutTextLength = 64 * 1024;

constexpr int clampCoordinate(qint64 v)
{
    return int(std::clamp<qint64>(v, kMinCoordinate, kMaxCoordinate));
}

constexpr int clampExtent(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, kMaxExtent));
}

// Points on a 96-dpi screen, rounded as the authoring tool did.
constexpr int fontPixelSize(qint64 points)
{
    const qint64 magnitude = std::min<qint64>(points < 0 ? -points : points, kMaxFontPoints);
    return int(std::max<qint64>(1, (magnitude * 96 + 36) / 72));
}

}  // namespace tavrin
