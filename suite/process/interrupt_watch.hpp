#pragma once

// Each platform's way to hear of an interrupt (interrupt.hpp).

namespace vant::process {

// From now on every interrupt calls `end_as_interrupted` on an ordinary thread, where the clean-up may
// lock, allocate and wait, as it could not in a signal handler. Called before any other thread exists.
void watch_for_interrupts();

} // namespace vant::process
