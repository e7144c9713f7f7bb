#include "process/interrupt.hpp"

#include "process/interrupt_watch.hpp"
#include "process/live_register.hpp"
#include "process/orphans.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace vant::process {

namespace {

// How long the tests get to let go of their children and directories once theirs are ended.
constexpr std::chrono::seconds grace{5};

std::atomic<int> status_on_interrupt = 1;
std::atomic_flag ending = ATOMIC_FLAG_INIT;

} // namespace

void clean_up_on_interrupt(int exit_status) {
    status_on_interrupt = exit_status;
    adopt_orphans();
    watch_for_interrupts();
}

// The first end cleans up and ends the process; any later one waits for that.
void end_as_interrupted() {
    if (ending.test_and_set()) {
        std::mutex never_released;
        std::condition_variable never_notified;
        std::unique_lock lock(never_released);
        for (;;) {
            never_notified.wait(lock);
        }
    }
    clean_up_after_interrupt(grace);
    std::_Exit(status_on_interrupt);
}

} // namespace vant::process
