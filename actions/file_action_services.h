#pragma once
// What the file, registry and string actions keep for the whole run: the
// publication's path resolver, the busy pointer, the embedded file library,
// the registry store and the one sequential-read cache of FileRead. The
// runtime fills it in and hangs it on the engine services; without it the
// actions work on the current folder with an in-memory registry.
#include "actions/file_context.h"
#include "actions/file_text_lines.h"
#include "actions/registry_store.h"
#include "hosts/host_ref.h"

namespace tavrin {

struct FileActionServices {
    const PathResolver* resolver = nullptr;
    BusyPointer* busy = nullptr;
    EmbeddedFiles* embedded = nullptr;
    RegistryStore* registry = nullptr;
    TextFileLines lines{FileContext{}};

    FileContext context(const CodePage& codePage) const { return FileContext{resolver, &codePage, busy, embedded}; }
};

// Without a publication: the current folder, no library, an in-memory
// registry.
template <>
FileActionServices& nullHost<FileActionServices>();

}  // namespace tavrin
