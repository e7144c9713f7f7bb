#include "process/interrupt.hpp"

#include "process/interrupt_watch.hpp"

#include <windows.h>

namespace vant::process {

namespace {

// Windows runs this on a new thread of its own for each event. For a closed console Windows ends the
// process once this returns, or after a few seconds.
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        end_as_interrupted();
    default:
        return FALSE; // log-off and shut-down reach services only
    }
}

} // namespace

// Ctrl+C, Ctrl+Break and closing the console are Windows' interrupts, as SIGINT, SIGTERM and SIGHUP
// are POSIX's.
void watch_for_interrupts() {
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

} // namespace vant::process
