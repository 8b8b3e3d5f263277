// Balloon ... CloseCustomWindow: the pop-ups a script waits for and the
// floating windows it opens. The actions read their numbers and lists and
// report the errors; the window layer (PopupHost) shows the windows. Menu
// steers the script through the run's pending skip.
#include "actions/action_families.h"
#include "language/action_call.h"
#include "language/action_eval.h"
#include "language/action_registry.h"
#include "language/interpreter_errors.h"
#include "hosts/popup_host.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

// A number parameter: an integer, or `fallback` for any other text.
int number(const QString& text, int fallback = 0)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

PopupHost& host(ActionCall& call)
{
    return *call.services.popups;
}

void balloonAction(ActionCall& call)
{
    // Coordinates left out or not integers mean "at the mouse pointer".
    host(call).balloon(call.parameter(1), number(call.parameter(2), kCentred), number(call.parameter(3), kCentred),
                       number(call.parameter(4)));
}

void stickyNoteAction(ActionCall& call)
{
    host(call).stickyNote(number(call.parameter(1)), number(call.parameter(2)), call.parameter(3),
                          number(call.parameter(4)));
}

// An effect speed that is not a number plays at speed 5.
void popUpImageAction(ActionCall& call)
{
    const PopUpImageOutcome outcome =
        host(call).popUpImage(number(call.parameter(1)), number(call.parameter(2)), call.parameter(3),
                              number(call.parameter(4)), call.parameter(5), number(call.parameter(6), 5));
    if (outcome == PopUpImageOutcome::NotLoaded)
        call.fail(script_error::NoSuchFile, call.parameter(3));
}

// The menu's items; none for an empty list.
QStringList menuItems(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('|'));
}

int showMenu(ActionCall& call, const QStringList& items)
{
    const int chosen = host(call).menu(number(call.parameter(1)), number(call.parameter(2)), items);
    return chosen >= 1 && chosen <= items.size() ? chosen : 0;
}

void menuAction(ActionCall& call)
{
    const QStringList items = menuItems(call.parameter(3));
    if (items.isEmpty())
        return;
    const int count = int(items.size());
    const int chosen = showMenu(call, items);
    // The `count` lines after this one belong to the menu: item k runs line
    // k of them and the run goes on after the last; nothing chosen skips all.
    TActionEval& run = call.run;
    const int menuLine = run.currentLine();
    if (chosen == 0) {
        run.setNextLine(menuLine + count + 1);
    } else {
        run.setNextLine(menuLine + chosen);
        run.setPendingSkip(count - chosen);
    }
}

void menuExAction(ActionCall& call)
{
    const QStringList items = menuItems(call.parameter(3));
    if (items.isEmpty())
        return;
    call.variables().assignVariable(call.parameter(4), QString::number(showMenu(call, items)));
}

void imageWindowAction(ActionCall& call)
{
    if (!host(call).imageWindow(call.parameter(1), number(call.parameter(2)), number(call.parameter(3)),
                                call.parameter(4)))
        call.fail(script_error::NoSuchFile, call.parameter(4));
}

void textWindowAction(ActionCall& call)
{
    if (!host(call).textWindow(call.parameter(1), number(call.parameter(2)), number(call.parameter(3)),
                               number(call.parameter(4)), number(call.parameter(5)), call.parameter(6),
                               call.parameter(7)))
        call.fail(script_error::NoSuchFile, call.parameter(6));
}

void customWindowAction(ActionCall& call)
{
    const QString name = call.parameter(4);
    const CustomWindowOutcome outcome = host(call).customWindow(call.parameter(1), number(call.parameter(2)),
                                                                number(call.parameter(3)), name, call.parameter(5));
    if (outcome == CustomWindowOutcome::NoSuchObject)
        call.variables().setLastErrorText(u'"' + name + QStringLiteral("\"||This object does not exist."));
}

// "FIND" is the find dialog; an empty name closes the image and text
// windows and then the find dialog too.
void closeWindowAction(ActionCall& call)
{
    const QString name = call.parameter(1);
    if (name.compare(QLatin1String("FIND"), Qt::CaseInsensitive) == 0) {
        call.services.search->closeDialog();
        return;
    }
    host(call).closeWindow(name);
    if (name.isEmpty())
        call.services.search->closeDialog();
}

void closeCustomWindowAction(ActionCall& call)
{
    host(call).closeCustomWindow(call.parameter(1));
}

}  // namespace

void registerPopupActions(HandlerBinder& bind)
{
    bind("Balloon", balloonAction);
    bind("StickyNote", stickyNoteAction);
    bind("PopUpImage", popUpImageAction);
    bind("Menu", menuAction);
    bind("MenuEx", menuExAction);
    bind("ImageWindow", imageWindowAction);
    bind("TextWindow", textWindowAction);
    bind("CustomWindow", customWindowAction);
    bind("CloseWindow", closeWindowAction);
    bind("CloseCustomWindow", closeCustomWindowAction);
}

}  // namespace tavrin
