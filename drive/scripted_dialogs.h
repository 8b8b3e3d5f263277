#pragma once
// The driver's dialogs: every dialog the publication opens is answered from
// the queue of the scenario's `answer` lines (its default when the queue is
// empty) and written to the transcript as
//     dialog "TITLE" "TEXT" -> "ANSWER"
// when it closes.
#include <QtCore/QStringList>

#include "window/runtime_dialogs.h"

namespace tavrin::drive {

class Transcript;

class ScriptedDialogs : public RuntimeDialogs {
public:
    explicit ScriptedDialogs(Transcript& transcript) : transcript_(transcript) {}
    void queueAnswer(const QString& answer) { answers_.append(answer); }
    qsizetype queuedAnswers() const { return answers_.size(); }
    // The next queued answer (the pop-up menu takes it as a dialog would);
    // false when none is queued.
    bool takeAnswer(QString& answer)
    {
        if (answers_.isEmpty())
            return false;
        answer = answers_.takeFirst();
        return true;
    }

    DialogResult show(const DialogRequest& request) override;

private:
    Transcript& transcript_;
    QStringList answers_;
};

}  // namespace tavrin::drive
