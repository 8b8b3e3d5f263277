#include "objects/object_families.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

#include "description/object_limits.h"
#include "description/object_properties.h"
#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

// --- timers, media, browser ----------------------------------------------------------

TTavrinTimer::TTavrinTimer(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    setFixedSize(32, 32);
    hide();
}

void TTavrinTimer::setVisibleState(bool)
{
    hide();
}

bool TTavrinTimer::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::Interval)
        v = qAbs(v.toLongLong());
    return true;
}

TTavrinMediaPlayer::TTavrinMediaPlayer(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(false);
}

bool TTavrinMediaPlayer::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::PaintMode)
        return valueInRange(v, 0, kLastPaintMode);
    return true;
}

TTavrinWebBrowser::TTavrinWebBrowser(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(false);
}

// --- Flash -------------------------------------------------------------------------------

bool TTavrinFlash::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::AllowScriptAccess)
        v = !v.toBool();  // the key says enhanced security
    return true;
}

}  // namespace tavrin
