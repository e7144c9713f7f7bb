// A stand-in for the tool whose runs do not end by themselves, for the tests of how the suite ends
// while runs are under way. Each run writes its process id and a line end to the FIFO that
// VANT_STAND_IN_STARTED names. A run of `list` then ends once a byte comes through the FIFO that
// VANT_STAND_IN_RELEASE names; every other run waits for ever.

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

int main(int argc, char* argv[]) {
    const char* started = std::getenv("VANT_STAND_IN_STARTED");
    const char* release = std::getenv("VANT_STAND_IN_RELEASE");
    if (started == nullptr || release == nullptr) {
        std::fputs("VANT_STAND_IN_STARTED and VANT_STAND_IN_RELEASE must name FIFOs\n", stderr);
        return 3;
    }
    const int report = ::open(started, O_WRONLY);
    ::dprintf(report, "%d\n", static_cast<int>(::getpid()));
    ::close(report);
    if (argc > 1 && std::string_view(argv[1]) == "list") {
        char byte = 0;
        return ::read(::open(release, O_RDONLY), &byte, 1) == 1 ? 0 : 1;
    }
    for (;;) {
        ::pause();
    }
}
