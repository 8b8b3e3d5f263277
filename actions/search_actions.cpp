// Find, FindFirst and FindNext: the text search. The window layer's find
// dialog (TextSearchHost) holds the search; the actions only pass on the
// scope and the text.
#include "actions/action_families.h"
#include "hosts/text_search_host.h"
#include "language/action_call.h"
#include "language/action_registry.h"

namespace tavrin {

namespace {

TextSearchHost& search(ActionCall& call)
{
    return *call.services.search;
}

void findAction(ActionCall& call)
{
    search(call).find(call.parameter(1));
}

void findFirstAction(ActionCall& call)
{
    search(call).findFirst(call.parameter(1), call.parameter(2));
}

void findNextAction(ActionCall& call)
{
    search(call).findNext();
}

}  // namespace

void registerSearchActions(HandlerBinder& bind)
{
    bind("Find", findAction);
    bind("FindFirst", findFirstAction);
    bind("FindNext", findNextAction);
}

}  // namespace tavrin
