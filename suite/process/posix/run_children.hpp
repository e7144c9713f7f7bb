#pragma once

// The children that runs start, told apart from the orphans that come back to us (orphans.hpp): a
// child of ours that no run started is an orphan. Starting a run's child, releasing it, ending it and
// sweeping orphans exclude each other, so that no sweep ever reaps a run's child, whose run waits for
// it by its id alone.

#include "support/expected.hpp"

#include <functional>
#include <optional>
#include <span>
#include <sys/types.h>
#include <system_error>

namespace vant::process::posix {

// Starts a run's child through `spawn`, which returns 0 and its id or an error number, and counts it
// among the runs' children in the same step.
Expected<pid_t, std::error_code> start_run_child(const std::function<int(pid_t&)>& spawn);

// Reaps a run's child that has ended: its wait status. Every orphan that has ended meanwhile is
// reaped too.
Expected<int, std::error_code> release_run_child(pid_t id);

// Ends a run's child unless it is reaped already, its process group and everything it started: all
// that is below it now, in whatever group or session, and each orphan that holds one of `pipes` (the
// run's output), itself or through what it started, with all that is below that. Returns once they
// have ended, but for the child itself, which its run waits for.
void end_run_tree(std::optional<pid_t> unreaped_child, std::span<const ino_t> pipes);

} // namespace vant::process::posix
