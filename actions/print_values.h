#pragma once
// The arithmetic of printing, shared by the printing actions and the
// printer: reading the size parameters, fitting a picture or a page into
// the printable area, and the codes of a printed text's header and footer.
#include <QtCore/QDateTime>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

#include "hosts/printer_host.h"

namespace tavrin::print_values {

// PrintImageFile's scale: every character but the digits and "-" dropped,
// 0 when what is left is not a whole number.
int scalePercent(const QString& text);

// PrintImageFileWH's inches: the first number in the text, with "," or "."
// as its decimal separator; anything around it is ignored; no number and
// negative numbers count as 0.
double inches(const QString& text);

// The fitting rule: the largest size with the picture's proportions (the
// height the width over the ratio, rounded) that fits into `area`, whether
// the picture is larger or smaller than it. Empty when either has no area.
QSize fitInto(QSize picture, QSize area);

// The printed size of a picture of `picture` pixels on a printer with
// `dpi` pixels per inch and a printable `area`: inches when either is set
// (a zero side from the other with the proportions), else the scale, else
// the fitting rule. Empty when there is nothing to print.
QSize printedSize(QSize picture, const PictureSize& size, QSize dpi, QSize area);

// `size` centred in `area` (integer halves).
QRect centred(QSize size, const QRect& area);

// A header or footer with "&p" the page number, "&n" the number of pages,
// "&t" the time, "&d" the date and "&f" the file name (the letters in
// either case); any other "&" stays as written.
QString expandPageCodes(const QString& text, int page, int pages, const QString& fileName, const QDateTime& now);

}  // namespace tavrin::print_values
