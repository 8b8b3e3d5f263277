// Opens arbitrary bytes as a container and reads every member.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "startup/container_library.h"

// Writes the input bytes to an anonymous memory file and opens it as a container through its
// /proc/self/fd path. For each listed member it loads the member, reads up to 64 bytes from its
// start and resolves its name. The inner block destroys the library before the descriptor closes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("container", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    {
        tavrin::ContainerLibrary lib;
        if (lib.open(QStringLiteral("/proc/self/fd/%1").arg(fd)) == 0) {
            char buf[64];
            for (const tavrin::LibRec& m : lib.members()) {
                lib.loadMemberToMemory(m.name);
                lib.readMemberBytes(m.name, 0, buf, sizeof buf);
                lib.resolveMemberName(m.name);
            }
        }
    }
    close(fd);
    return 0;
}
