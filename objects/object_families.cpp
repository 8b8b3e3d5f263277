/*
 * Builds the web browser object used when no web engine is present: it leaves the object's
 * transparency unlocked and, when painting, draws the common object box and then a message that
 * the object needs another browser.
 */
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

// --- browser ----------------------------------------------------------

TTavrinWebBrowser::TTavrinWebBrowser(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(false);
}

void TTavrinWebBrowser::drawShape(QPainter& painter, const ShapeStyle& style)
{
    // The base painting comes first, so the requirement message lands on top of the box, border
    // and fill.
    TTavrinObj::drawShape(painter, style);
    drawRequirementMessage(painter, QStringLiteral("Requires Internet Explorer 4+"));
}

}  // namespace tavrin
