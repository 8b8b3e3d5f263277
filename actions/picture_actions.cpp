// GIFPlay, GIFStop and PictureMagnify: the object must be an animated GIF
// or a picture; for any other kind the action does nothing and reports
// nothing. [LastError] is cleared first, as for every kind-specific action.
#include "actions/action_families.h"
#include "actions/object_lookup.h"
#include "actions/object_values.h"
#include "language/action_call.h"

namespace tavrin {

namespace {

using object_values::wholeNumber;

// The object of parameter 1 when it is of `kind`.
std::unique_ptr<ScriptObject> findKind(ActionCall& call, ObjectType kind)
{
    call.variables().clearLastErrorText();
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    return o && o->type() == kind ? std::move(o) : nullptr;
}

void gifPlayAction(ActionCall& call)
{
    if (std::unique_ptr<ScriptObject> o = findKind(call, ObjectType::Animator))
        guarded(call, [&] { o->playAnimation(wholeNumber(call.parameter(2))); });
}

void gifStopAction(ActionCall& call)
{
    if (std::unique_ptr<ScriptObject> o = findKind(call, ObjectType::Animator))
        guarded(call, [&] { o->stopAnimation(); });
}

void pictureMagnifyAction(ActionCall& call)
{
    if (std::unique_ptr<ScriptObject> o = findKind(call, ObjectType::Picture))
        guarded(call, [&] { o->magnify(wholeNumber(call.parameter(2))); });
}

}  // namespace

void registerPictureActions(HandlerBinder& bind)
{
    bind("GIFPlay", gifPlayAction);
    bind("GIFStop", gifStopAction);
    bind("PictureMagnify", pictureMagnifyAction);
}

}  // namespace tavrin
