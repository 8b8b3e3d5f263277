#pragma once
// Writes a container: member data, then the deflated directory, then the
// trailer. Offsets are absolute positions in the output file, so a runtime
// written into the file first is simply part of the leading bytes.
#include <QtCore/QIODevice>
#include <QtCore/QList>
#include <QtCore/QString>

#include "platform/code_page.h"
#include "startup/library_member.h"

namespace tavrin {

class ContainerWriter {
public:
    // `out` is positioned at its end; everything before it stays as it is.
    explicit ContainerWriter(QIODevice& out, const CodePage& codePage = CodePage::windows1252());

    // Copies `source` (read to its end) as the member's data, deflated when
    // `compress` is true and the deflated data is smaller (a seekable source
    // that does not shrink is stored). `meta` gives the name, kind and image
    // fields.
    bool addMember(const LibRec& meta, QIODevice& source, bool compress);
    bool addMember(const LibRec& meta, const QByteArray& data, bool compress);

    bool finish(const LibraryHeader& header);
    QString error() const { return error_; }
    const QList<LibRec>& members() const { return members_; }

private:
    bool fail(const QString& why)
    {
        error_ = why;
        return false;
    }
    QIODevice& out_;
    const CodePage& codePage_;
    QList<LibRec> members_;
    QString error_;
};

}  // namespace tavrin
