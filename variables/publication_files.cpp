#include "variables/publication_files.h"

#include "startup/container_library.h"

namespace tavrin {

QString ContainerFiles::resolveMemberName(const QString& name) const
{
    return library_.resolveMemberName(name);
}

std::optional<QByteArray> ContainerFiles::loadMember(const QString& name) const
{
    if (!library_.isOpen() || !library_.findMember(name))
        return std::nullopt;
    MemoryResult r = library_.loadMemberToMemory(name);
    if (r.code != 0)
        return std::nullopt;
    return r.data;
}

QString ContainerFiles::hostPath(const QString& name) const
{
    return library_.resolver().resolve(name);
}

}  // namespace tavrin
