/*
 * Holds the interpreter-free computations behind the utility actions: reading decimal integers,
 * the pointer's glide path, and the date and environment look-ups that DateToNum, NumToDate and
 * SystemInfo return as text.
 */
#include "actions/utility_functions.h"

#include <QtCore/QtGlobal>

#include <cmath>
#include <cstdlib>

namespace tavrin {

std::optional<qint64> readInteger(const QString& text)
{
    bool ok = false;
    // Reads base 10 after trimming blanks; a sign is accepted, hexadecimal is not.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

namespace {

// The next coordinate on one axis: the running position rounded, never
// beyond the target.
int stepTowards(double running, int target, double step)
{
    // Rounds the running coordinate, then clamps on the side the step moves towards, so rounding
    // can never overshoot.
    const int rounded = int(std::lround(running));
    if (step > 0)
        return qMin(rounded, target);
    if (step < 0)
        return qMax(rounded, target);
    return target;
}

}  // namespace

std::vector<QPoint> glidePath(QPoint from, QPoint to)
{
    std::vector<QPoint> path;
    const double dx = std::abs(double(to.x()) - from.x());
    const double dy = std::abs(double(to.y()) - from.y());
    // g is the number of 8-pixel steps the longer axis needs; it is 0 only when the two points are
    // equal.
    const double g = qMax(dx, dy) / 8.0;
    if (g <= 0)
        return path;
    double sx = dx / g;
    double sy = dy / g;
    if (to.x() < from.x())
        sx = -sx;
    if (to.y() < from.y())
        sy = -sy;
    double rx = from.x();
    double ry = from.y();
    QPoint at = from;
    // The longer axis moves 8 pixels a step, so the target is reached
    // within its length / 8 steps (and one for the rounding).
    const int limit = int(qMax(dx, dy) / 8.0) + 2;
    for (int i = 0; i < limit && at != to; ++i) {
        rx += sx;
        ry += sy;
        // An axis with no movement is held at the target's coordinate, which is also the start's.
        at = QPoint(sx == 0 ? to.x() : stepTowards(rx, to.x(), sx), sy == 0 ? to.y() : stepTowards(ry, to.y(), sy));
        path.push_back(at);
    }
    if (at != to)
        path.push_back(to);
    return path;
}

namespace {

bool isDefault(const QString& text)
{
    return text.trimmed().compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString dateToNumberText(const QString& text, const QString& order, const DateSettings& settings, const QDate& today)
{
    const DateOrder fields = isDefault(order) ? shortDateOrder(settings) : dateOrderFromFormat(order);
    const std::optional<QDate> date = readDate(text.trimmed(), fields, settings, today);
    if (!date || !date->isValid())
        return QStringLiteral("Error");
    return QString::number(serialDay(*date));
}

QString numberToDateText(qint64 day, const QString& format, const DateSettings& settings)
{
    const QDate date = dateFromSerial(day);
    if (!date.isValid())
        return QStringLiteral("Error");
    return formatDate(isDefault(format) ? settings.shortDateFormat : format, date, settings);
}

std::optional<QString> environmentValue(const QString& name)
{
    if (!name.contains(u'%'))
        return std::nullopt;
    QString variable = name;
    // Every "%" is removed, so "%PATH%" names PATH. toLocal8Bit gives the name in the system's
    // encoding for the look-up.
    variable.remove(u'%');
    return qEnvironmentVariable(variable.toLocal8Bit().constData());
}

}  // namespace tavrin
