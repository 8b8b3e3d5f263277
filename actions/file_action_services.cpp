/*
 * Provides the fallback FileActionServices used without a publication: one function-local static
 * whose registry points at its own in-memory store, so the pointer stays valid for as long as the
 * instance lives.
 */
#include "actions/file_action_services.h"

namespace tavrin {

namespace {
struct NullFileActionServices {
    MemoryRegistryStore registry;
    FileActionServices services;
    NullFileActionServices() { services.registry = &registry; }
};
}  // namespace

template <>
FileActionServices& nullHost<FileActionServices>()
{
    static NullFileActionServices null;
    return null.services;
}

}  // namespace tavrin
