// Parses arbitrary text as a source folder's pack.ini; what it accepts must
// write out and parse again.
#include <cstdint>
#include <cstdlib>

#include "tools/pack/pack_ini.h"

using namespace tavrin::pack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    PackIni ini;
    QString error;
    if (!parsePackIni(text, ini, &error))
        return 0;
    PackIni again;
    if (!parsePackIni(writePackIni(ini), again, &error))
        std::abort();
    return 0;
}
