#pragma once
// RTF measures in twips (1/1440 inch); the document lays out in pixels of a
// 96-dpi screen, 15 twips each. Values read from RTF are clamped first, so
// that a hostile number cannot make a page miles wide.
#include <QtCore/QtGlobal>
#include <QtGui/QTextFormat>

namespace tavrin::richtext {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kMaxTwips = 31680 * 2;  // 44 inches

inline int clampTwips(int twips)
{
    return qBound(-kMaxTwips, twips, kMaxTwips);
}
inline qreal twipsToPixels(int twips)
{
    return qreal(twips) / kTwipsPerPixel;
}
inline int pixelsToTwips(qreal pixels)
{
    return clampTwips(qRound(pixels * kTwipsPerPixel));
}

// \slN with \slmult: a multiple of single spacing (N/240), or with \slmult0
// at least N (N > 0) or exactly -N (N < 0) twips.
inline void applyLineSpacing(QTextBlockFormat& f, int sl, bool multiple)
{
    if (multiple)
        f.setLineHeight(qreal(qAbs(sl)) * 100 / 240, QTextBlockFormat::ProportionalHeight);
    else if (sl > 0)
        f.setLineHeight(twipsToPixels(sl), QTextBlockFormat::MinimumHeight);
    else
        f.setLineHeight(twipsToPixels(-sl), QTextBlockFormat::FixedHeight);
}

}  // namespace tavrin::richtext
