#include "process/interrupt.hpp"

#include "process/interrupt_watch.hpp"

#include <signal.h>
#include <thread>

namespace vant::process {

// The signals are blocked here, so in every thread started from now on, and only the watcher takes
// them, with sigwait. A reader of our output that goes away is no signal to end by, before anything
// is cleaned up: the write fails instead (a child gets SIGPIPE's default back).
void watch_for_interrupts() {
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    // A closed terminal: the run ends as at any other interrupt.
    sigaddset(&interrupts, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    std::thread([interrupts] {
        int received = 0;
        while (sigwait(&interrupts, &received) != 0) {
        }
        end_as_interrupted();
    }).detach();
}

} // namespace vant::process
