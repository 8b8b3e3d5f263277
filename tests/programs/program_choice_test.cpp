/*
 * Checks two lookups. chooseProgram turns a program text plus its parameter string into a program
 * path, an argument list and an error message. resolveApplication turns a reference into a run of
 * ours, a system process or nothing. chooseProgram receives two lookups, locate for the
 * publication folder and onPath for the search path, and the fakes below fix their answers.
 * resolveApplication receives the ProgramRuns table and a callable that lists processes, which the
 * test counts to see when the process list is consulted at all.
 */
#include <gtest/gtest.h>

#include "actions/program_runs.h"

namespace tavrin::test {
namespace {

// Files that exist in the fake publication folder, and programs on the
// fake search path.
QString locate(const QString& name)
{
    // Matching is case-insensitive, and an entry ending in a backslash stands for a folder. The
    // returned path swaps backslashes for slashes, so "docs\\" gives "/pub/docs/".
    static const QStringList files{QStringLiteral("tool"), QStringLiteral("notes.txt"), QStringLiteral("docs\\"),
                                   QStringLiteral("page.html")};
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("/pub/") + QString(f).replace(u'\\', u'/');
    // An empty string is how both lookups say "not found".
    return {};
}

// Only these three names are found, compared case-sensitively, and each under /usr/bin. The shell
// cases below still expect "/bin/sh", not this lookup's "/usr/bin/sh".
QString onPath(const QString& name)
{
    if (name == QLatin1String("xdg-open") || name == QLatin1String("sh") || name == QLatin1String("ls"))
        return QStringLiteral("/usr/bin/") + name;
    return {};
}

TEST(ProgramChoice, WhatStartsForAProgramText)
{
    // An empty program or error string means none is expected. QStringList is compared whole, so
    // the order of the arguments matters.
    struct Case {
        const char* text;
        const char* parameters;
        const char* program;
        QStringList arguments;
        const char* error;
    };
    // Among these cases, quotes around a name are dropped, and "dir" and "VER", which neither
    // lookup knows, go to sh -c with text and parameters joined by a space. A found document goes
    // to xdg-open with its located path first and then its parameters. The Windows-program errors
    // quote only the last path part ("RUN.BAT"), while the not-found error quotes the whole text.
    const Case cases[] = {
        {"tool", "a \"b c\"", "/pub/tool", {"a", "b c"}, ""},
        {"\"tool\"", "", "/pub/tool", {}, ""},
        {"ls", "-l", "/usr/bin/ls", {"-l"}, ""},
        {"dir", "*.txt", "/bin/sh", {"-c", "dir *.txt"}, ""},
        {"VER", "", "/bin/sh", {"-c", "VER"}, ""},
        {"notes.txt", "x", "/usr/bin/xdg-open", {"/pub/notes.txt", "x"}, ""},
        {"docs\\", "", "/usr/bin/xdg-open", {"/pub/docs/"}, ""},
        {"setup.exe", "", "", {}, "\"setup.exe\" is a Windows program and cannot be run on this system."},
        {"C:\\Tools\\RUN.BAT", "", "", {}, "\"RUN.BAT\" is a Windows program and cannot be run on this system."},
        {"old.com", "", "", {}, "\"old.com\" is a Windows program and cannot be run on this system."},
        {"help.chm", "", "", {}, "\"help.chm\" can only be opened on Windows."},
        {"missing", "", "", {}, "Cannot find the program \"missing\"."},
        {"sub\\missing", "", "", {}, "Cannot find the program \"sub\\missing\"."},
        {"gone\\", "", "", {}, "The folder \"gone\\\" does not exist."},
        {"  ", "", "", {}, "No program was given."},
    };
    for (const Case& c : cases) {
        const ProgramChoice choice =
            chooseProgram(QString::fromLatin1(c.text), QString::fromLatin1(c.parameters), locate, onPath);
        // Each check streams the case's text, so a failure names the row it came from.
        EXPECT_EQ(choice.program, QString::fromLatin1(c.program)) << c.text;
        EXPECT_EQ(choice.arguments, c.arguments) << c.text;
        EXPECT_EQ(choice.error, QString::fromLatin1(c.error)) << c.text;
    }
}

TEST(ProgramChoice, ADocumentWithoutAnOpenerIsReported)
{
    // An opener lookup that finds nothing, not even xdg-open, so a found document has nothing to
    // open it.
    const ProgramChoice choice =
        chooseProgram(QStringLiteral("notes.txt"), QString(), locate, [](const QString&) { return QString(); });
    EXPECT_EQ(choice.error, QStringLiteral("No program is associated with \"notes.txt\"."));
}

TEST(ApplicationResolution, RunNumbersThenRunNamesThenProcesses)
{
    // Only slots 0, 3 and 4 are filled. Both "viewer" and "Viewer.exe" are present, to show which
    // of two same-named runs wins.
    ProgramRuns runs;
    runs.runs[0].fileName = QStringLiteral("viewer");
    runs.runs[0].pid = 100;
    runs.runs[3].fileName = QStringLiteral("Viewer.exe");
    runs.runs[3].pid = 103;
    runs.runs[4].fileName = QStringLiteral("other");
    runs.runs[4].pid = 104;
    int listed = 0;
    const auto processes = [&listed] {
        ++listed;
        return std::vector<ProcessEntry>{{200, QStringLiteral("daemon"), false},
                                         {201, QStringLiteral("editor"), true},
                                         {202, QStringLiteral("EDITOR"), true},
                                         {203, QStringLiteral("7"), true}};
    };
    struct Case {
        const char* reference;
        ApplicationMatch::Kind kind;
        int run;
        qint64 pid;
        bool listsProcesses;
    };
    // Expected order: a number picks that run, after trimming. A name matches runs
    // case-insensitively, ignoring folder and ".exe", and picks the last match. Only then are
    // processes listed, where the first of "editor"/"EDITOR" wins. "7" has digits only, so it
    // never lists processes, although a process is named "7".
    const Case cases[] = {
        {"3", ApplicationMatch::Run, 3, 103, false},
        {" 4 ", ApplicationMatch::Run, 4, 104, false},
        {"VIEWER", ApplicationMatch::Run, 3, 103, false},  // the last of that name
        {"C:\\Apps\\viewer.exe", ApplicationMatch::Run, 3, 103, false},
        {"editor.exe", ApplicationMatch::Process, -1, 201, true},
        {"daemon", ApplicationMatch::Process, -1, 200, true},
        {"7", ApplicationMatch::None, -1, 0, false},  // digits: never the process list
        {"nothing", ApplicationMatch::None, -1, 0, true},
        {"", ApplicationMatch::None, -1, 0, false},
    };
    for (const Case& c : cases) {
        listed = 0;
        const ApplicationMatch match = resolveApplication(QString::fromLatin1(c.reference), runs, processes);
        EXPECT_EQ(match.kind, c.kind) << c.reference;
        EXPECT_EQ(match.run, c.run) << c.reference;
        EXPECT_EQ(match.pid, c.pid) << c.reference;
        EXPECT_EQ(listed > 0, c.listsProcesses) << c.reference;
    }
    EXPECT_FALSE(resolveApplication(QStringLiteral("daemon"), runs, processes).sameUser);
}

}  // namespace
}  // namespace tavrin::test
