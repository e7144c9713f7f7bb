#pragma once

// An interrupted run cleans up before it ends: its children are ended with everything they started
// and its temporary directories removed (see live_register.hpp), then the process exits with a
// failure.

#include "process/live_register.hpp"

namespace vant::process {

// Call at the start of `main`, before any other thread exists. On SIGINT or SIGTERM the clean-up runs
// and the process ends with `exit_status`; `main` returns `unless_interrupted(status)`, so that its
// own end cannot overtake the clean-up's. The process adopts orphans (orphans.hpp), so that the
// clean-up reaches what a child started and left behind.
void clean_up_on_interrupt(int exit_status);

} // namespace vant::process
