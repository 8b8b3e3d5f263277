#pragma once
// The pure parts of switching to another publication in the same window:
// finding the file the script named, and reading the option words.
#include <QtCore/QString>

namespace tavrin {

class PathResolver;

struct SwitchOptions {
    bool clearVariables = false;  // "CLEARVARS"
    bool closeWindows = false;    // "CLOSEWINDOWS"
};

// The words are found anywhere in the text, in any case.
SwitchOptions parseSwitchOptions(const QString& options);

// The file named by `name` (a publication name, "\" or "/" separated): the
// name itself when it has a folder and exists; else its file name in the
// publication's folder (the resolver's base); else its file name in one of
// the folders of `searchPath` (the executable search path, ":" separated),
// in order. Names compare without regard to case, as the publication's
// names always do. Empty when nothing is found.
QString findPublicationFile(const QString& name, const PathResolver& resolver, const QString& searchPath);

}  // namespace tavrin
