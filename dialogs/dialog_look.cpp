/*
 * Three standalone helpers for the dialogs: a Qt font built from a DialogLook, with fallbacks for
 * an empty name or a size that is not positive; line-break normalisation for display; and a
 * rounded colour mix.
 */
#include "dialogs/dialog_look.h"

#include <QtGui/QColor>

namespace tavrin {

QFont dialogFont(const DialogLook& look)
{
    QFont font(look.fontName.isEmpty() ? QStringLiteral("MS Sans Serif") : look.fontName);
    font.setPointSize(look.fontSize > 0 ? look.fontSize : 8);
    // Only the low four bits count. For example, style 5 gives bold and underline, while 16 masks
    // to 0 and gives a plain font.
    const int style = look.fontStyle & 0x0F;
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    return font;
}

QString displayLines(QString text)
{
    // CR LF is replaced first, so each pair becomes one break and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return text;
}

QColor blendColour(const QColor& a, const QColor& b, int percent)
{
    // Adding 50 rounds to the nearest value. For example, percent 25 with 200 and 100 gives (5000
    // + 7500 + 50) / 100 = 125.
    auto mix = [percent](int x, int y) { return (percent * x + (100 - percent) * y + 50) / 100; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace tavrin
