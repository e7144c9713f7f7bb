#pragma once

// An interrupted run cleans up before it ends: its children are ended with everything they started
// and its temporary directories removed (see live_register.hpp), then the process exits with a
// failure.

#include "process/live_register.hpp"

namespace vant::process {

// Call at the start of `main`, before any other thread exists. On SIGINT, SIGTERM or SIGHUP (on
// Windows Ctrl+C, Ctrl+Break or a closed console) the clean-up runs and the process ends with `exit_status`;
// `main` returns `unless_interrupted(status)`, so that its own end cannot overtake the clean-up's.
// The process adopts orphans (orphans.hpp), so that the clean-up reaches what a child started and
// left behind. A reader of our output that goes away makes a write fail, and ends nothing by itself.
void clean_up_on_interrupt(int exit_status);

// Ends the run at once as an interrupt does, from any thread, for a run that cannot go on: one whose
// report no longer reaches its reader, say. Only after `clean_up_on_interrupt`.
[[noreturn]] void end_as_interrupted();

} // namespace vant::process
