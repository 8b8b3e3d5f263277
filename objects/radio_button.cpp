#include "objects/radio_button.h"

#include "description/object_properties.h"

namespace tavrin {

namespace P = property;

namespace {

// Radio buttons that write their new caption because the caption showed a
// changed variable. While one such write runs, a caption change it causes
// repaints but writes nothing more: two buttons whose captions show each
// other's variables would otherwise feed each other without end.
int captionWrites = 0;

}  // namespace

void TTavrinRadioBtn::doClick()
{
    // The caption as the reader sees it ("R&D", not the drawn "R&&D").
    if (hasVarName() && checked())
        assignBound(readableCaption());
    TTavrinButton::doClick();
}

void TTavrinRadioBtn::afterLoad()
{
    if (hasVarName() && value(P::InitialState).toInt() == 1)
        assignBound(readableCaption());
}

void TTavrinRadioBtn::boundVariableChanged(const QString& v)
{
    setState(readableCaption().compare(v, Qt::CaseInsensitive) == 0 ? 1 : 0);
}

void TTavrinRadioBtn::captionVariableChanged()
{
    applyAutoSize();
    if (!checked() || !hasVarName() || captionWrites > 0)
        return;
    struct Writing {
        Writing() { ++captionWrites; }
        ~Writing() { --captionWrites; }
    } writing;
    const QString caption = readableCaption();
    if (boundValue() != caption)
        assignBound(caption);
}

}  // namespace tavrin
