// TimerStart, TimerStop and the MediaPlayer... actions: kind-specific object
// actions. Each clears [LastError], looks the object up and calls the
// object's operation; an object of another kind is left alone.
#include "actions/action_families.h"
#include "actions/object_lookup.h"
#include "actions/object_values.h"
#include "language/action_call.h"

namespace tavrin {

namespace {

std::unique_ptr<ScriptObject> findKind(ActionCall& call, ObjectType kind)
{
    call.variables().clearLastErrorText();
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    if (o && o->type() != kind)
        return nullptr;
    return o;
}

void timerStartAction(ActionCall& call)
{
    if (std::unique_ptr<ScriptObject> o = findKind(call, ObjectType::Timer))
        guarded(call, [&] { o->startTimer(object_values::wholeNumber(call.parameter(2))); });
}

void timerStopAction(ActionCall& call)
{
    if (std::unique_ptr<ScriptObject> o = findKind(call, ObjectType::Timer))
        guarded(call, [&] { o->stopTimer(); });
}

template <MediaPlayerOperation operation>
void mediaPlayerAction(ActionCall& call)
{
    if (std::unique_ptr<ScriptObject> o = findKind(call, ObjectType::MediaPlayer))
        guarded(call, [&] { o->mediaPlayer(operation); });
}

}  // namespace

void registerTimerAndPlayerActions(HandlerBinder& bind)
{
    bind("TimerStart", timerStartAction);
    bind("TimerStop", timerStopAction);
    bind("MediaPlayerPlay", mediaPlayerAction<MediaPlayerOperation::Play>);
    bind("MediaPlayerStop", mediaPlayerAction<MediaPlayerOperation::Stop>);
    bind("MediaPlayerPause", mediaPlayerAction<MediaPlayerOperation::Pause>);
    bind("MediaPlayerRewind", mediaPlayerAction<MediaPlayerOperation::Rewind>);
}

}  // namespace tavrin
