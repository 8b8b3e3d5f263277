#include "variables/publication_files.h"

#include "startup/container_library.h"

namespace tavrin {

QString ContainerFiles::resolveMemberName(const QString& name) const
{
    return library_.resolveMemberName(name);
}

// A test run's files embedded for actions are not in the library: the
// authoring tool lists where they are on disk. A name missing from the list
// stays as it is (and is then not found).
QString ContainerFiles::mapTestRunName(const QString& name) const
{
    static const QString kPrefix = QStringLiteral("embedded:\\\\\\");
    if (testRunNames_.isEmpty() || !name.startsWith(kPrefix, Qt::CaseInsensitive))
        return name;
    return testRunNames_.value(name.mid(kPrefix.size()).toCaseFolded(), name);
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
