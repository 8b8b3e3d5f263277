// FlashPlay ... FlashSetVar: the Flash object's actions. The object is
// looked up as for every object action and [LastError] starts empty; an
// object of another kind does nothing; an operation the movie player does
// not offer reports so in [LastError] and the script goes on.
#include "actions/action_families.h"
#include "actions/object_lookup.h"
#include "actions/object_values.h"
#include "hosts/flash_control.h"
#include "language/action_call.h"
#include "language/action_registry.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

// Runs `operation` on the Flash object named by parameter 1.
template <typename Operation>
void withFlash(ActionCall& call, Operation operation)
{
    call.variables().clearLastErrorText();
    std::unique_ptr<ScriptObject> o = findObject(call, call.parameter(1));
    if (!o || o->type() != ObjectType::Flash)
        return;
    FlashControl* flash = o->flash();
    if (!flash)
        return;
    guarded(call, [&] {
        const MovieResult result = operation(*flash);
        if (!result.error.isEmpty())
            call.variables().setLastErrorText(result.error);
    });
}

template <void (FlashControl::*command)()>
void commandAction(ActionCall& call)
{
    withFlash(call, [](FlashControl& f) {
        (f.*command)();
        return MovieResult{};
    });
}

template <MovieResult (FlashControl::*command)()>
void reportingAction(ActionCall& call)
{
    withFlash(call, [](FlashControl& f) { return (f.*command)(); });
}

void playAction(ActionCall& call)
{
    const bool loop = call.parameter(2).contains(QLatin1String("Loop"), Qt::CaseInsensitive);
    withFlash(call, [&](FlashControl& f) {
        f.moviePlay(loop);
        return MovieResult{};
    });
}

void gotoFrameAction(ActionCall& call)
{
    const int frame = object_values::wholeNumber(call.parameter(2));
    withFlash(call, [&](FlashControl& f) { return f.movieGotoFrame(frame); });
}

void getVarAction(ActionCall& call)
{
    withFlash(call, [&](FlashControl& f) {
        MovieResult r = f.movieVariable(call.parameter(2));
        call.variables().assignVariable(call.parameter(3), r.value);
        return r;
    });
}

void setVarAction(ActionCall& call)
{
    withFlash(call, [&](FlashControl& f) { return f.setMovieVariable(call.parameter(2), call.parameter(3)); });
}

}  // namespace

void registerFlashActions(HandlerBinder& bind)
{
    bind("FlashPlay", playAction);
    bind("FlashPause", commandAction<&FlashControl::moviePause>);
    bind("FlashStop", commandAction<&FlashControl::movieStop>);
    bind("FlashRewind", reportingAction<&FlashControl::movieRewind>);
    bind("FlashGotoFrame", gotoFrameAction);
    bind("FlashForward", reportingAction<&FlashControl::movieForward>);
    bind("FlashBack", reportingAction<&FlashControl::movieBack>);
    bind("FlashGetVar", getVarAction);
    bind("FlashSetVar", setVarAction);
}

}  // namespace tavrin
