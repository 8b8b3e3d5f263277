// Reads arbitrary bytes as the registry store's file; what it accepts must
// write out and read back as the same text.
#include <cstdint>
#include <cstdlib>

#include "actions/registry_store.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegistryTree tree;
    if (!tree.fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QByteArray written = tree.toJson();
    RegistryTree again;
    if (!again.fromJson(written) || again.toJson() != written)
        std::abort();
    return 0;
}
