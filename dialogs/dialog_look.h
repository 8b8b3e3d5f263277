#pragma once
#include <QtCore/QByteArray>
// The look every dialog and pop-up of the runtime shares: the publication's
// dialog font (CUSTOMFONTNAME=, CUSTOMFONTSIZE=, CUSTOMFONTSTYLE=,
// CUSTOMCHARSET=) and the loader of dialog images.
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QPixmap>

#include <functional>

namespace tavrin {

struct DialogLook {
    QString fontName = QStringLiteral("MS Sans Serif");
    int fontSize = 8;   // points
    int fontStyle = 1;  // low four bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    int charset = 1;    // kept for the record; Qt draws every script from Unicode
    // A dialog image by the publication's name, drawn with the runtime's
    // transparent-colour convention (the mask); null when it does not load.
    std::function<QPixmap(const QString&)> loadImage;
    // A publication file's bytes (an embedded member or a file); false when
    // it cannot be read. Unset: read as a host file.
    std::function<bool(const QString&, QByteArray&)> loadFile;
};

QFont dialogFont(const DialogLook& look);

// "|" (and CR LF, CR, LF) as line breaks for display.
QString displayLines(QString text);

// A blend of `a` toward `b` by `percent`, per channel
// (p x A + (100 - p) x B + 50) / 100.
QColor blendColour(const QColor& a, const QColor& b, int percent);

}  // namespace tavrin
