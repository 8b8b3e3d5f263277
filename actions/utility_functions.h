#pragma once
// The pure parts of the utility actions, apart from the interpreter so that
// they are tested as tables: the pointer's glide, the date conversions and
// the reading of numbers.
#include <QtCore/QDate>
#include <QtCore/QPoint>
#include <QtCore/QString>

#include <optional>
#include <vector>

#include "variables/date_text.h"

namespace tavrin {

// A number parameter as an integer; nothing when it is not one.
std::optional<qint64> readInteger(const QString& text);

// The points the pointer passes gliding from `from` to `to`: the longer
// axis moves 8 pixels a step, the shorter one in proportion, no step passes
// the target, the last point is the target. Empty when `from` is `to`.
std::vector<QPoint> glidePath(QPoint from, QPoint to);

// DateToNum: the serial day number of `text` read in the order `order`
// names ("Default": the short date format's order), or "Error".
QString dateToNumberText(const QString& text, const QString& order, const DateSettings& settings, const QDate& today);
// NumToDate: the day `day` in the format `format` ("Default": the short
// date format), or "Error" for a day outside the years 1 to 9999.
QString numberToDateText(qint64 day, const QString& format, const DateSettings& settings);

// SystemInfo: the environment variable named by `name` less its "%" marks,
// when `name` holds one.
std::optional<QString> environmentValue(const QString& name);

}  // namespace tavrin
