#include "process/interrupt.hpp"

#include "process/live_register.hpp"

#include <windows.h>
#include <atomic>
#include <chrono>
#include <cstdlib>

namespace vant::process {

namespace {

// How long the tests get to let go of their children and directories once theirs are ended.
constexpr std::chrono::seconds grace{5};

int status_on_interrupt = 1;
std::atomic_flag interrupted = ATOMIC_FLAG_INIT;

// Windows runs this on a new thread of its own for each event, so the clean-up runs on an ordinary
// thread, where it may lock, allocate and wait, as the POSIX watcher thread does. For a closed console
// Windows ends the process once this returns, or after a few seconds.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (interrupted.test_and_set()) {
            Sleep(INFINITE); // the first event's clean-up ends the process
        }
        clean_up_after_interrupt(grace);
        std::_Exit(status_on_interrupt);
    default:
        return FALSE; // log-off and shut-down reach services only
    }
}

} // namespace

// Ctrl+C, Ctrl+Break and closing the console are Windows' interrupts, as SIGINT and SIGTERM are
// POSIX's.
void clean_up_on_interrupt(int exit_status) {
    status_on_interrupt = exit_status;
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

} // namespace vant::process
