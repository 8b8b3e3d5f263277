#pragma once
// What the file actions work with: the publication's path resolver (its
// folder is the publication's folder), its code page, the busy pointer and
// the embedded file library. Each may be absent in tests; the defaults are a
// resolver rooted at the current folder, Windows-1252, no pointer, no library.
#include "hosts/busy_pointer.h"
#include "actions/embedded_files.h"
#include "platform/code_page.h"
#include "platform/path_resolver.h"

namespace tavrin {

struct FileContext {
    const PathResolver* resolver = nullptr;
    const CodePage* codePage = nullptr;
    BusyPointer* busy = nullptr;
    EmbeddedFiles* embedded = nullptr;

    // The host path of a publication name (see PathResolver::resolve).
    QString resolve(const QString& name) const
    {
        if (resolver)
            return resolver->resolve(name);
        return PathResolver().resolve(name);
    }
    QString publicationFolder() const { return resolver ? resolver->baseFolder() : QString(); }
    const CodePage& codes() const { return codePage ? *codePage : CodePage::windows1252(); }
};

}  // namespace tavrin
