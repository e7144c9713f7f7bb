#include "process/interrupt.hpp"

#include "process/live_register.hpp"
#include "process/orphans.hpp"

#include <chrono>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace vant::process {

namespace {

// How long the tests get to let go of their children and directories once theirs are killed.
constexpr std::chrono::seconds grace{5};

} // namespace

// The signals are blocked here, so in every thread started from now on, and only the watcher takes
// them, with sigwait: the clean-up then runs on an ordinary thread, where it may lock, allocate and
// wait, instead of in a signal handler, where it could do none of that safely.
void clean_up_on_interrupt(int exit_status) {
    adopt_orphans();
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    std::thread([interrupts, exit_status] {
        int received = 0;
        while (sigwait(&interrupts, &received) != 0) {
        }
        clean_up_after_interrupt(grace);
        _exit(exit_status);
    }).detach();
}

} // namespace vant::process
