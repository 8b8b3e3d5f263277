#pragma once
// Reading and writing the container's directory (the inflated bytes between
// the member data and the trailer). Reading checks every length against the
// buffer so that a hostile directory is refused rather than trusted.
#include <QtCore/QByteArray>
#include <QtCore/QList>

#include "platform/code_page.h"
#include "startup/library_member.h"

namespace tavrin {

// The trailer holds the directory position minus this value.
constexpr qint64 kTrailerBias = 213;
// Cap on the inflated directory: far above any real publication, far below
// what would hurt.
constexpr qint64 kMaxDirectoryLength = 256LL * 1024 * 1024;
// zlib cannot expand data by more than about 1032:1; anything claiming more
// is not a zlib stream we wrote.
constexpr qint64 kMaxInflateRatio = 1040;

struct DirectoryReadResult {
    bool ok = false;
    QString error;  // what was wrong, for tools
};

// Parses `dir` into a header and the members in directory order.
// `packageForm`: the file is a package opened for a publication switch.
DirectoryReadResult readDirectory(const QByteArray& dir, bool packageForm, const CodePage& codePage,
                                  LibraryHeader& header, QList<LibRec>& members);

// The directory bytes for a header and members (before deflation).
QByteArray writeDirectory(const LibraryHeader& header, const QList<LibRec>& members, const CodePage& codePage);

}  // namespace tavrin
