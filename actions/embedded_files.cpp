/*
 * Adapts the container library to the EmbeddedFiles seam. Sizes come from the member's record,
 * contents from loading the member into memory, and extraction is passed straight through to the
 * library.
 */
#include "actions/embedded_files.h"

#include "platform/file_errors.h"
#include "startup/container_library.h"

namespace tavrin {

std::optional<qint64> LibraryEmbeddedFiles::memberSize(const QString& name)
{
    const LibRec* member = library_.findMember(name);
    if (!member)
        return std::nullopt;
    return member->contentSize();
}

std::optional<QByteArray> LibraryEmbeddedFiles::memberData(const QString& name, QString* error)
{
    MemoryResult r = library_.loadMemberToMemory(name);
    if (r.code == 0)
        return std::move(r.data);
    if (error)
        *error = r.code == 1 ? QString() : fileErrorText(file_error::ReadError);
    return std::nullopt;
}

bool LibraryEmbeddedFiles::extractToFile(const QString& name, const QString& hostTarget, QString* error)
{
    return library_.extractMemberToFile(name, hostTarget, error);
}

}  // namespace tavrin
