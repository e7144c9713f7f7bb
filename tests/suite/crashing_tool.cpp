// A stand-in for the tool that the tests of a handed-over poll must catch. It refuses the poll of an
// agent whose listener is alive as the tool does, but as a handed-over child it dies at its start by
// an access to memory it has not: no exit code, so none that differs from the refusal's.

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#endif

int main() {
    if (std::getenv("VANT_HANDOFF_CHILD") == nullptr) {
        std::fputs("DUPLICATE: dup-bypass-test already has a listener\n", stderr);
        return 1;
    }
#ifdef _WIN32
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
    // No core file in whatever directory the suite runs in.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    std::raise(SIGSEGV);
#endif
    return 0;
}
