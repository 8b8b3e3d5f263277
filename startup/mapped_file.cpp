#include "startup/mapped_file.h"

#include <sys/mman.h>

#include <atomic>
#include <setjmp.h>
#include <signal.h>
#include <cstring>
#include <mutex>

#include "startup/zlib_stream.h"

namespace tavrin {
namespace {

// The guarded read running on this thread: the range it reads and where to
// resume when a page of it faults.
struct Recovery {
    sigjmp_buf resume;
    const uchar* begin;
    const uchar* end;
};

thread_local Recovery* t_recovery = nullptr;
struct sigaction g_previousBus;

// A SIGBUS that is not a fault of a guarded read goes on exactly as if this
// handler were not there: to the handler installed before it (a sanitizer's
// or a crash reporter's, which then reports it), else the default action.
// Nothing here may swallow it: a fault elsewhere is a real fault.
void passOn(int signal, siginfo_t* info, void* context)
{
    if ((g_previousBus.sa_flags & SA_SIGINFO) && g_previousBus.sa_sigaction) {
        g_previousBus.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previousBus.sa_handler != SIG_DFL && g_previousBus.sa_handler != SIG_IGN) {
        g_previousBus.sa_handler(signal);
        return;
    }
    // Not ours and nobody else's: the default action (an ignored hardware
    // fault cannot be ignored either). Returning re-runs the faulting
    // access, which now ends the program as it would have.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
    if (!info || info->si_code <= 0)
        raise(SIGBUS);  // sent, not a fault: there is no access to re-run
}

// Ours only when the kernel raised it (si_code > 0: a sent SIGBUS carries no
// fault address) for an address inside the range the faulting thread's armed
// read covers. Everything else is passed on.
void onBus(int signal, siginfo_t* info, void* context)
{
    Recovery* r = t_recovery;
    if (r && info && info->si_code > 0) {
        const uchar* address = static_cast<const uchar*>(info->si_addr);
        if (address >= r->begin && address < r->end) {
            t_recovery = nullptr;
            siglongjmp(r->resume, 1);
        }
    }
    passOn(signal, info, context);
}

// Installed once, at the first mapping, on top of whatever handler is there:
// AddressSanitizer installs its own SIGBUS handler before main, and lets a
// program install another (its default allows it); ours then keeps the
// sanitizer's as the previous one and hands it every fault that is not a
// guarded mapped read, so the sanitizer still reports real faults. A handler
// installed later over ours is the later one's business to chain.
void installHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBus;
        sigemptyset(&action.sa_mask);
        // SA_NODEFER: the jump out of the handler restores no signal mask, so
        // SIGBUS must not stay blocked after it. SA_ONSTACK: a sanitizer runs
        // its handlers on an alternate stack; a fault from a stack overflow
        // still finds a stack for ours and the one passed on to.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigaction(SIGBUS, &action, &g_previousBus);
    });
}

// The guarded work itself. Nothing with a destructor lives between the
// sigsetjmp and the reads, so jumping back skips no clean-up; the signal
// fences keep the compiler from moving mapped reads outside the armed span.
bool guardedCopy(const uchar* begin, const uchar* end, const uchar* from, qint64 count, char* out)
{
    Recovery r;
    r.begin = begin;
    r.end = end;
    if (sigsetjmp(r.resume, 0) != 0) {
        t_recovery = nullptr;
        return false;
    }
    t_recovery = &r;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(out, from, size_t(count));
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_recovery = nullptr;
    return true;
}

bool guardedInflate(const uchar* begin, const uchar* end, const uchar* from, qint64 count, char* out,
                    qint64 expected, InflateStream& stream)
{
    Recovery r;
    r.begin = begin;
    r.end = end;
    if (sigsetjmp(r.resume, 0) != 0) {
        t_recovery = nullptr;
        stream.abandon();  // left mid-stream; reset before its next use
        return false;
    }
    t_recovery = &r;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const bool ok = stream.inflateExactly(from, count, out, expected);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_recovery = nullptr;
    return ok;
}

}  // namespace

MappedFile::~MappedFile()
{
    unmap();
}

bool MappedFile::map(int fd, qint64 size)
{
    unmap();
    if (fd < 0 || size <= 0)
        return false;
    void* p = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
        return false;
    installHandler();
    data_ = static_cast<const uchar*>(p);
    size_ = size;
    return true;
}

void MappedFile::unmap()
{
    if (data_)
        ::munmap(const_cast<uchar*>(data_), size_t(size_));
    data_ = nullptr;
    size_ = 0;
}

bool MappedFile::copy(qint64 offset, qint64 count, char* out) const
{
    if (!data_ || !inside(offset, count))
        return false;
    if (count == 0)
        return true;
    return guardedCopy(data_, data_ + size_, data_ + offset, count, out);
}

bool MappedFile::inflate(qint64 offset, qint64 count, char* out, qint64 expected, InflateStream& stream) const
{
    if (!data_ || !inside(offset, count))
        return false;
    return guardedInflate(data_, data_ + size_, data_ + offset, count, out, expected, stream);
}

}  // namespace tavrin
