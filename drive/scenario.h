#pragma once
// The driver's scenario: one command a line, blank lines and lines beginning
// with "#" ignored, an argument with blanks written in double quotes (a
// doubled quote inside quotes stands for one quote). Every command is checked
// against the command table before anything runs, so a mistyped scenario
// fails at once instead of half-way through a run.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace tavrin::drive {

enum class Verb {
    Wait,
    Click,
    RightClick,
    DoubleClick,
    Drag,
    Hover,
    Leave,
    Focus,
    Type,
    Key,
    Answer,
    Advance,
    Menu,
    Var,
    Page,
    ExpectVar,
    ExpectPage,
    Screenshot,
    Quit,
};

struct ScenarioCommand {
    int line = 0;  // 1-based line in the scenario file
    Verb verb = Verb::Wait;
    QStringList args;         // the arguments after the command word(s)
    qint64 milliseconds = 0;  // advance
    int dx = 0, dy = 0;       // drag
};

struct ScenarioParse {
    std::vector<ScenarioCommand> commands;
    QString error;  // "line N: ..." for the first bad line; empty when fine
};

// Splits one line into words; false (with `error`) on an unterminated quote.
bool splitScenarioLine(const QString& line, QStringList& words, QString* error);
ScenarioParse parseScenario(const QString& text);

}  // namespace tavrin::drive
