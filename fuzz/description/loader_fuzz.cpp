// Loads arbitrary bytes as a publication description into the plain data
// target, with small limits so that deep nesting and long lines are reached.
#include <cstdint>

#include "description/description_model.h"
#include "platform/code_page.h"
#include "startup/publication_loader.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    description::DescriptionModel model;
    LoadLimits limits;
    limits.maxLineBytes = 8192;
    limits.maxNesting = 20;
    LoadContext context;
    context.runMode = size ? data[0] % 3 : 0;
    context.testRun = size > 1 ? data[1] % 2 : 0;
    PublicationLoader loader(model, nullptr, context, limits);
    loader.loadBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), CodePage::windows1252());
    return 0;
}
