/*
 * Provides a test harness for page objects. TestPage is an off-screen widget that paints either a
 * solid colour or a two-colour gradient. ObjectFixture wires one variable store into an
 * interpreter and an object context, then makes catalogue objects with their bounds and properties
 * applied. PageLookup turns a name on one page into a script object.
 */
#include "object_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>

#include "actions/action_families.h"
#include "objects/object_catalogue.h"
#include "objects/object_painting.h"
#include "objects/script_objects.h"
#include "objects/tavrin_obj.h"

namespace tavrin::test {

TestPage::TestPage(QSize size, quint32 c) : colour(c)
{
    resize(size);
    setAttribute(Qt::WA_DontShowOnScreen);
}

void TestPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (gradient)
        paintTwoColourGradient(p, rect(), colour, gradientEnd,
                               verticalGradient ? GradientDirection::Vertical : GradientDirection::Horizontal);
    else
        p.fillRect(rect(), colourFromValue(colour));
}

ObjectFixture::ObjectFixture() : interpreter(store), context(store, interpreter)
{
    registerBuiltinActionHandlers(interpreter.registry());
    store.setShowErrors(false);
}

ObjectFixture::~ObjectFixture() = default;

TTavrinObj* ObjectFixture::make(int type, QWidget* parent, QRect bounds, Props props)
{
    // Returns null without setting anything when the catalogue makes no object for type. The
    // bounds are set before props, so a Left or Width given in props overrides them.
    TTavrinObj* o = createCatalogueObject(type, parent, &context);
    if (!o)
        return nullptr;
    setObjectProperty(*o, "Left", bounds.x());
    setObjectProperty(*o, "Top", bounds.y());
    setObjectProperty(*o, "Width", bounds.width());
    setObjectProperty(*o, "Height", bounds.height());
    for (const auto& [property, value] : props)
        setObjectProperty(*o, property, value);
    // Runs only after every property is set, so the object reads a complete record.
    o->endReading();
    return o;
}

QString ObjectFixture::var(const char* name) const
{
    return store.lookupVariable(QString::fromLatin1(name));
}

void ObjectFixture::settle()
{
    // Runs several passes, because handling one batch of events can post more, such as deferred
    // scripts.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

std::unique_ptr<ScriptObject> PageLookup::find(const QString& name)
{
    TTavrinObj* o = findObjectIn(page_, name);
    return o ? scriptObject(*o, nullptr, 1) : nullptr;
}

}  // namespace tavrin::test
