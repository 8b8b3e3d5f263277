// ShowObject ... SetObjectFileName, MoveObjectAlongPath, StopMovingObject,
// and the track-bar and article actions: the object is looked up through
// the object layer (ObjectHost); these handlers read the parameters, keep
// the error texts and the rules common to every kind, and call the object's
// operation. Whole numbers that are not whole numbers count as 0, so a bad
// coordinate never ends the script.
#include <QtCore/QStringList>

#include <array>

#include "actions/action_families.h"
#include "actions/object_lookup.h"
#include "actions/object_values.h"
#include "hosts/navigation_host.h"
#include "hosts/object_mover.h"
#include "hosts/object_transitions.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "language/interpreter_errors.h"
#include "variables/expression.h"
#include "variables/variable_store.h"
#include "variables/variable_types.h"

namespace tavrin {

namespace {

using object_values::wholeNumber;

// Gives a flag as the "True"/"False" words that GetObjectInfo answers for Visible and Enabled.
QString truth(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The generic group, the SetObject... and the kind-specific actions start
// with an empty [LastError]; the others leave it alone on success.
std::unique_ptr<ScriptObject> findClearing(ActionCall& call)
{
    // The clear comes before the lookup. A missing name then leaves only findObject's "does not
    // exist" text, and a successful operation leaves [LastError] empty.
    call.variables().clearLastErrorText();
    return findObject(call, call.parameter(1));
}

// --- show, hide, enable, disable ----------------------------------------------

void showOrHide(ActionCall& call, bool show)
{
    // Timers are still looked up, so a wrong name is reported, but a timer is neither shown nor
    // hidden and sets no error text.
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    if (!o || o->type() == ObjectType::Timer)
        return;
    // Only objects on the current screen go through the transition layer, with parameter 2 as the
    // effect name and parameter 3 as the speed. Any exception from either path lands in
    // [LastError].
    guarded(call, [&] {
        if (!o->onScreen())
            o->setVisible(show);  // shows so when its page is entered
        else
            // A speed that is not a number plays at speed 5.
            call.services.transitions->showObject(*o, show, call.parameter(2).trimmed(),
                                                  wholeNumber(call.parameter(3), 5));
    });
}

void showObjectAction(ActionCall& call)
{
    showOrHide(call, true);
}

void hideObjectAction(ActionCall& call)
{
    showOrHide(call, false);
}

void enable(ActionCall& call, bool on)
{
    // Every kind, timers included, reaches setEnabled. A missing object only sets the lookup text.
    if (std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1)))
        guarded(call, [&] { o->setEnabled(on); });
}

void enableObjectAction(ActionCall& call)
{
    enable(call, true);
}

void disableObjectAction(ActionCall& call)
{
    enable(call, false);
}

// --- GetObjectInfo ------------------------------------------------------------------

enum class Info { Visible, Enabled, Left, Top, Width, Height, Kind };

// One info word: the branch objectInfo takes and, for the Kind branch, which ObjectInfo the object
// is asked for. The first six entries carry Caption only as a filler that is never read.
struct InfoType {
    const char* word;
    Info info;
    ObjectInfo kindInfo;
};

// clang-format off
constexpr std::array<InfoType, 13> kInfoTypes = {{
    {"Visible",        Info::Visible, ObjectInfo::Caption},
    {"Enabled",        Info::Enabled, ObjectInfo::Caption},
    {"Left",           Info::Left,    ObjectInfo::Caption},
    {"Top",            Info::Top,     ObjectInfo::Caption},
    {"Width",          Info::Width,   ObjectInfo::Caption},
    {"Height",         Info::Height,  ObjectInfo::Caption},
    {"FileName",       Info::Kind,    ObjectInfo::FileName},
    {"SelectedText",   Info::Kind,    ObjectInfo::SelectedText},
    {"CursorPosition", Info::Kind,    ObjectInfo::CursorPosition},
    {"ImageWidth",     Info::Kind,    ObjectInfo::ImageWidth},
    {"ImageHeight",    Info::Kind,    ObjectInfo::ImageHeight},
    {"MediaLength",    Info::Kind,    ObjectInfo::MediaLength},
    {"Caption",        Info::Kind,    ObjectInfo::Caption},
}};
// clang-format on

const InfoType* infoType(const QString& word)
{
    // A case-insensitive scan where the first match wins, so "width" picks Info::Width. The caller
    // trims the word.
    for (const InfoType& t : kInfoTypes)
        if (word.compare(QLatin1String(t.word), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString objectInfo(const ScriptObject& o, const InfoType& t)
{
    // Example: a line with bounds (10,20,50,30) and line width 2 answers (12,22,46,26).
    QRect r = o.bounds();
    // A line answers the geometry inside its line-width margin.
    if (o.type() == ObjectType::Line) {
        const int w = o.lineWidth();
        r = QRect(r.x() + w, r.y() + w, r.width() - 2 * w, r.height() - 2 * w);
    }
    // When the object has a window position, Left and Top come from it instead of the bounds.
    // Width and Height always come from r.
    const std::optional<QPoint> window = o.windowPosition();
    switch (t.info) {
    case Info::Visible: return truth(o.visible());
    case Info::Enabled: return truth(o.enabled());
    case Info::Left: return QString::number(window ? window->x() : r.x());
    case Info::Top: return QString::number(window ? window->y() : r.y());
    case Info::Width: return QString::number(r.width());
    case Info::Height: return QString::number(r.height());
    case Info::Kind: return o.info(t.kindInfo);
    }
    // Reached only for a value outside the enum.
    return QString();
}

void getObjectInfoAction(ActionCall& call)
{
    // The variable is assigned on every path: empty for an unknown info word, a missing object or
    // an operation that throws. An unknown word is checked before the lookup, so its untrimmed
    // text is reported instead of a "does not exist" text.
    const QString variable = call.parameter(3);
    const InfoType* type = infoType(call.parameter(2).trimmed());
    if (!type) {
        call.variables().setLastErrorText(call.parameter(2) +
                                          QStringLiteral("||This is not a valid object info type."));
        call.variables().assignVariable(variable, QString());
        return;
    }
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    QString result;
    if (o)
        guarded(call, [&] { result = objectInfo(*o, *type); });
    call.variables().assignVariable(variable, result);
}

// --- move and size ----------------------------------------------------------------

void moveObjectAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    if (!o || o->type() == ObjectType::Timer)
        return;
    // Coordinates that are not integers become 0. Example: MoveObject to (100,50) on a line of
    // width 3 moves it to (97,47). objectInfo adds the width back, so Left answers 100 when there
    // is no window position.
    QPoint at(wholeNumber(call.parameter(2)), wholeNumber(call.parameter(3)));
    // A line is placed by its inner origin.
    if (o->type() == ObjectType::Line)
        at -= QPoint(o->lineWidth(), o->lineWidth());
    guarded(call, [&] { o->moveTo(at); });
}

void sizeObjectAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    if (!o)
        return;
    // Negative or unreadable sizes become 0, so "-5" and "abc" both give a width of 0.
    const QSize size(qMax(0, wholeNumber(call.parameter(2))), qMax(0, wholeNumber(call.parameter(3))));
    guarded(call, [&] { o->resizeTo(size); });
}

// --- movement along a path --------------------------------------------------------

// The path's numbers in pairs; each may be an expression. An odd last number
// is left out.
QList<QPoint> pathPoints(const QString& text, QChar decimalSymbol)
{
    // Each comma part is tried as a plain integer first. Otherwise it is evaluated with the
    // script's decimal symbol and its text read as a whole number, and a failed evaluation gives
    // 0. Empty parts are dropped, so "10,,20,30,40" gives (10,20) and (30,40).
    QList<int> numbers;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        QString t = part.trimmed();
        bool ok = false;
        int n = t.toInt(&ok);
        if (!ok) {
            const ExpressionResult r = evaluateExpression(t, 0, decimalSymbol);
            n = r.status == ExpressionStatus::Ok ? wholeNumber(r.text) : 0;
        }
        numbers.append(n);
    }
    QList<QPoint> points;
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points.append(QPoint(numbers.at(i), numbers.at(i + 1)));
    return points;
}

bool moversAvailable(ActionCall& call)
{
    // The availability check runs before any lookup. When there are no movers the action fails
    // with NotAvailable naming itself, and [LastError] is not touched.
    if (call.services.movers->available())
        return true;
    call.fail(script_error::NotAvailable, call.action.name);
    return false;
}

void moveObjectAlongPathAction(ActionCall& call)
{
    if (!moversAvailable(call))
        return;
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    ObjectMover& movers = *call.services.movers;
    // An object that is already moving keeps its current path, and the second call is ignored
    // without an error text.
    if (!o || movers.isMoving(o->name()))
        return;
    const QString options = call.parameter(4);
    // Option words count wherever they appear in parameter 4, in any case.
    const auto has = [&options](const char* word) {
        return options.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    MovePath path;
    path.points = pathPoints(call.parameter(2), call.variables().decimalSymbol());
    // A speed that is not an integer becomes 15.
    path.speed = wholeNumber(call.parameter(3), 15);
    path.loop = has("Loop");
    // Wait is forced off whenever Loop is present.
    path.wait = !path.loop && has("Wait");
    path.restore = has("Restore");
    path.leftTop = has("LeftTop");
    path.completionScript = call.parameter(5);
    guarded(call, [&] { movers.move(*o, path); });
}

void stopMovingObjectAction(ActionCall& call)
{
    if (!moversAvailable(call))
        return;
    const QString name = call.parameter(1).trimmed();
    // An empty name goes to stop as an empty text with no lookup, so no error text is set. A named
    // object is stopped by its resolved name, and a missing one only sets [LastError].
    if (name.isEmpty()) {
        call.services.movers->stop(QString());
        return;
    }
    if (std::unique_ptr<ScriptObject> o = findObject(call, name))
        call.services.movers->stop(o->name());
}

// --- the generic group --------------------------------------------------------------

template <void (ScriptObject::*operation)()>
void generic(ActionCall& call)
{
    // One instance per parameterless ScriptObject member. The four
    // Object.../FocusObject/RefreshObject bindings below each instantiate it.
    if (std::unique_ptr<ScriptObject> o = findClearing(call))
        guarded(call, [&] { ((*o).*operation)(); });
}

void getObjectHandleAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findClearing(call);
    if (!o)
        return;
    quint64 handle = 0;
    // Timers answer 0, as does an operation that throws. The handle is written into parameter 2 as
    // decimal text, and nothing is assigned when the lookup fails.
    guarded(call, [&] { handle = o->type() == ObjectType::Timer ? 0 : o->handle(); });
    call.variables().assignVariable(call.parameter(2), QString::number(handle));
}

// --- SetObject... -------------------------------------------------------------------

// After a change the object on screen shows it at once; a visible object on
// another page shows it when its page is entered.
void showChange(ScriptObject& o)
{
    // A visible on-screen object has setVisible(true) applied again. Objects that are hidden or on
    // other pages are not touched.
    if (o.visible() && o.onScreen())
        o.setVisible(true);
}

template <typename Change>
void setObject(ActionCall& call, Change change)
{
    std::unique_ptr<ScriptObject> o = findClearing(call);
    if (!o)
        return;
    // The change and showChange share one guarded block, so an exception in the change skips the
    // redisplay.
    guarded(call, [&] {
        change(*o);
        showChange(*o);
    });
}

void setObjectFillAction(ActionCall& call)
{
    // The three fill parts apply independently, and an empty or invalid part leaves that property
    // as it was. Transparency changes only for a recognised truth word.
    setObject(call, [&](ScriptObject& o) {
        if (const auto colour = object_values::colour(call.parameter(2)))
            o.setFillColour(*colour);
        const int pattern = object_values::fillPattern(call.parameter(3));
        if (pattern >= 0 && pattern <= 48)
            o.setFillPattern(pattern);
        if (!call.parameter(4).trimmed().isEmpty())
            if (const std::optional<bool> on = readTruthWord(call.parameter(4).trimmed()))
                o.setTransparent(*on);
    });
}

void setObjectLineAction(ActionCall& call)
{
    setObject(call, [&](ScriptObject& o) {
        if (const auto colour = object_values::colour(call.parameter(2)))
            o.setLineColour(*colour);
        // An unreadable width counts as 0 and is applied. An unreadable style defaults to -1 and
        // leaves the style alone.
        const int width = wholeNumber(call.parameter(3));
        if (width >= 0 && width <= 100)
            o.setLineWidth(width);
        const int style = wholeNumber(call.parameter(4), -1);
        if (style >= 0 && style <= 6)
            o.setLineStyle(style);
        // Dashes and dots are drawn one pixel wide.
        if (const int now = o.lineStyle(); now >= 1 && now <= 4)
            o.setLineWidth(1);
    });
}

void setObjectFontAction(ActionCall& call)
{
    setObject(call, [&](ScriptObject& o) {
        FontChange change;
        change.colour = object_values::colour(call.parameter(2));
        change.face = call.parameter(3).trimmed();
        change.size = wholeNumber(call.parameter(4));
        const QString styleWords = call.parameter(5);
        const QString charsetText = call.count >= 6 ? call.parameter(6).trimmed() : QString();
        // Face, style and charset are sent only when at least one of face, style words, charset or
        // a size of 1 or more was given. The charset is read only when the call has a sixth
        // parameter.
        change.faceAndStyle =
            !change.face.isEmpty() || !styleWords.trimmed().isEmpty() || !charsetText.isEmpty() || change.size >= 1;
        change.style = object_values::fontStyle(styleWords);
        if (!charsetText.isEmpty())
            change.charset = object_values::charset(charsetText);
        // With neither a colour nor a face change, setFont is skipped, but showChange still runs.
        if (change.colour || change.faceAndStyle)
            o.setFont(change);
    });
}

void setObjectCaptionAction(ActionCall& call)
{
    setObject(call, [&](ScriptObject& o) {
        // A false answer sets the text after findClearing's clear, so it is the only error, and
        // the redisplay still follows.
        if (!o.setCaption(call.parameter(2)))
            call.variables().setLastErrorText(QStringLiteral("Object does not have a caption."));
    });
}

void setObjectFileNameAction(ActionCall& call)
{
    setObject(call, [&](ScriptObject& o) {
        if (!o.setFileName(call.parameter(2)))
            call.variables().setLastErrorText(QStringLiteral("Object does not have a file name."));
    });
}

// --- track bars and articles -------------------------------------------------------

template <bool upper>
void trackBarBoundAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findClearing(call);
    // Objects that are not track bars are ignored with [LastError] left empty. The template flag
    // picks the lower or upper bound, and an unreadable value gives 0.
    if (o && o->type() == ObjectType::TrackBar)
        guarded(call, [&] { o->setTrackBarBound(upper, wholeNumber(call.parameter(2))); });
}

void articleJumpToAction(ActionCall& call)
{
    std::unique_ptr<ScriptObject> o = findClearing(call);
    if (!o || (o->type() != ObjectType::Article && o->type() != ObjectType::LinkedArticle))
        return;
    guarded(call, [&] {
        // An article on a page not shown is shown first (the master page is
        // shown with the pages that show it).
        NavigationHost& navigation = *call.services.navigation;
        // The page switch is skipped for objects in a custom window and for page indices of 0 or
        // below. It runs before jumpToAnchor in the same guarded block, so a failed switch also
        // skips the jump.
        if (!o->inCustomWindow() && o->page() > 0 && o->page() != navigation.currentPageIndex())
            navigation.gotoPage(o->page());
        o->jumpToAnchor(call.parameter(2));
    });
}

}  // namespace

// Each script action name maps to one handler. The track-bar pair shares one template with the
// flag false for the minimum and true for the maximum.
void registerObjectActions(HandlerBinder& bind)
{
    bind("ShowObject", showObjectAction);
    bind("HideObject", hideObjectAction);
    bind("EnableObject", enableObjectAction);
    bind("DisableObject", disableObjectAction);
    bind("GetObjectInfo", getObjectInfoAction);
    bind("MoveObject", moveObjectAction);
    bind("SizeObject", sizeObjectAction);
    bind("MoveObjectAlongPath", moveObjectAlongPathAction);
    bind("StopMovingObject", stopMovingObjectAction);
    bind("ObjectToFront", generic<&ScriptObject::toFront>);
    bind("ObjectToBack", generic<&ScriptObject::toBack>);
    bind("FocusObject", generic<&ScriptObject::focus>);
    bind("RefreshObject", generic<&ScriptObject::refresh>);
    bind("GetObjectHandle", getObjectHandleAction);
    bind("SetObjectFill", setObjectFillAction);
    bind("SetObjectLine", setObjectLineAction);
    bind("SetObjectFont", setObjectFontAction);
    bind("SetObjectCaption", setObjectCaptionAction);
    bind("SetObjectFileName", setObjectFileNameAction);
    bind("TrackBarSetMin", trackBarBoundAction<false>);
    bind("TrackBarSetMax", trackBarBoundAction<true>);
    bind("ArticleJumpTo", articleJumpToAction);
}

}  // namespace tavrin
