#include "actions/print_values.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <cmath>

namespace tavrin::print_values {

int scalePercent(const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (c.isDigit() || c == QLatin1Char('-'))
            kept.append(c);
    bool ok = false;
    const int value = kept.toInt(&ok);
    return ok ? value : 0;
}

double inches(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The first digit, or a separator right before one.
    auto digitAt = [&](qsizetype k) { return k < n && text.at(k).isDigit() && text.at(k).unicode() < 128; };
    auto separatorAt = [&](qsizetype k) { return k < n && (text.at(k) == QLatin1Char('.') || text.at(k) == QLatin1Char(',')); };
    while (i < n && !digitAt(i) && !(separatorAt(i) && digitAt(i + 1)))
        ++i;
    if (i >= n)
        return 0;
    const bool negative = i > 0 && text.at(i - 1) == QLatin1Char('-');
    QString number;
    bool separatorSeen = false;
    for (; i < n; ++i) {
        if (digitAt(i)) {
            number.append(text.at(i));
        } else if (separatorAt(i) && !separatorSeen) {
            separatorSeen = true;
            number.append(QLatin1Char('.'));
        } else {
            break;
        }
    }
    const double value = number.toDouble();
    return negative || !std::isfinite(value) ? 0 : value;
}

QSize fitInto(QSize picture, QSize area)
{
    if (picture.width() <= 0 || picture.height() <= 0 || area.width() <= 0 || area.height() <= 0)
        return {};
    // Whether the picture starts larger or smaller, the walk one pixel of
    // width at a time ends at the widest size whose rounded height still
    // fits; that width is found directly (a small picture on a
    // high-resolution printer would otherwise take thousands of steps).
    const double ratio = double(picture.width()) / picture.height();
    auto heightFor = [&](qint64 w) { return qint64(std::llround(double(w) / ratio)); };
    qint64 width = std::min<qint64>(area.width(), qint64(std::floor(area.height() * ratio)) + 1);
    while (width > 1 && heightFor(width) > area.height())
        --width;
    // A picture so thin that one pixel of width is already too tall keeps
    // that pixel and the area's height.
    width = std::max<qint64>(1, width);
    const qint64 height = std::clamp<qint64>(heightFor(width), 1, area.height());
    return {int(width), int(height)};
}

QSize printedSize(QSize picture, const PictureSize& size, QSize dpi, QSize area)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    const double w = std::max(0.0, size.widthInches), h = std::max(0.0, size.heightInches);
    const double ratio = double(picture.width()) / picture.height();
    double width = 0, height = 0;
    if (w > 0 || h > 0) {
        // The missing side keeps the picture's proportions on the paper
        // (a printer's two resolutions may differ).
        width = (w > 0 ? w : h * ratio) * dpi.width();
        height = (h > 0 ? h : w / ratio) * dpi.height();
    } else if (size.scalePercent > 0) {
        width = double(picture.width()) * size.scalePercent / 100.0;
        height = double(picture.height()) * size.scalePercent / 100.0;
    } else {
        return fitInto(picture, area);
    }
    // A size beyond any page (a scale of millions) is cut to what a
    // printer's coordinates hold rather than overflowing them.
    constexpr double kLargest = 1 << 24;
    const qint64 iw = std::llround(std::min(width, kLargest)), ih = std::llround(std::min(height, kLargest));
    if (iw <= 0 || ih <= 0)
        return {};
    return {int(iw), int(ih)};
}

QRect centred(QSize size, const QRect& area)
{
    return {area.left() + area.width() / 2 - size.width() / 2, area.top() + area.height() / 2 - size.height() / 2,
            size.width(), size.height()};
}

QString expandPageCodes(const QString& text, int page, int pages, const QString& fileName, const QDateTime& now)
{
    QString out;
    const QLocale locale;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&') || i + 1 >= text.size()) {
            out.append(c);
            continue;
        }
        switch (text.at(i + 1).toLower().unicode()) {
        case 'p': out.append(QString::number(page)); break;
        case 'n': out.append(QString::number(pages)); break;
        case 't': out.append(locale.toString(now.time(), QLocale::ShortFormat)); break;
        case 'd': out.append(locale.toString(now.date(), QLocale::ShortFormat)); break;
        case 'f': out.append(fileName); break;
        default: out.append(c); continue;
        }
        ++i;
    }
    return out;
}

}  // namespace tavrin::print_values
