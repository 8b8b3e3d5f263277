/*
 * Answers each dialog with the oldest queued answer, or its default when none remain, and records
 * both in the transcript.
 */
#include "drive/scripted_dialogs.h"

#include "drive/transcript.h"

namespace tavrin::drive {

DialogResult ScriptedDialogs::show(const DialogRequest& request)
{
    const DialogResult result =
        answers_.isEmpty() ? dialogDefaultResult(request) : dialogResultForAnswer(request, answers_.takeFirst());
    transcript_.write(dialogLine(request.title, request.text, dialogAnswerText(request, result)));
    return result;
}

}  // namespace tavrin::drive
