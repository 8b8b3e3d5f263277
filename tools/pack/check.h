#pragma once
// tavrin-pack --check: reads a publication's description as the runtime
// would and lists, with line numbers, what the runtime will skip, rename or
// not find.
#include <QtCore/QString>
#include <QtCore/QTextStream>

namespace tavrin::pack {

// `path` is a source folder (packed first, as the packer would) or a
// container. Writes one line per problem ("RUNTIME.PUB:LINE: text") and a
// summary to `out`. Returns the number of problems, or -1 when the
// publication could not be read at all (`error` says why).
int checkPublication(const QString& path, bool packageForm, QTextStream& out, QString* error);

}  // namespace tavrin::pack
