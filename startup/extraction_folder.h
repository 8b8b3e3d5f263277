#pragma once
// Where members that must exist as files are written, chosen once at start-up
// from EXTRACTOP= and EXTRACTDIR=.
#include <QtCore/QString>

namespace tavrin {

namespace extract_op {
constexpr int WindowsFolder = 2;
constexpr int TempFolder = 4;
constexpr int PublicationFolder = 1;
constexpr int OwnFolder = 8;
constexpr int Hidden = 64;
constexpr int DeleteAtEnd = 128;
constexpr int Default = 132;  // temporary folder, delete at end
}  // namespace extract_op

// A folder of our own for this run, created on first use with mode 0700 and
// removed at the end when it is empty. Nobody else can plant a file or a link
// in it.
class PrivateTempFolder {
public:
    PrivateTempFolder() = default;
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
    // Creates the folder when needed; empty on failure.
    QString path();
    void removeIfEmpty();

private:
    QString path_;
};

struct ExtractionFolderChoice {
    QString folder;
    bool isPrivate = false;  // the private temporary folder
};

// The folder rule. Windows has a "Windows folder" and drive types; here the
// Windows folder is the private temporary folder, and a folder that cannot be
// created or written falls back to it like an unusable drive does.
// `publicationFolder` is the folder of the publication file; `ownFolder` is
// EXTRACTDIR= already turned into a host path.
ExtractionFolderChoice chooseExtractionFolder(int extractOp, const QString& ownFolder, const QString& publicationFolder,
                                              PrivateTempFolder& temp);

}  // namespace tavrin
