#pragma once

#include "handoff/defer_exit_code.hpp"

namespace vant::tool {

inline constexpr int exit_success = 0;
// A refusal (another listener holds the perch) or nothing found; a command that failed, with a message
// that says why; also a command whose result is its output that could not write it.
inline constexpr int exit_refused = 1;
inline constexpr int exit_failed = 1;
inline constexpr int exit_output_failed = 1;
// A bad command line; also a poll under a wrapper that leaves a pending handoff to the wrapper.
inline constexpr int exit_usage = 2;
inline constexpr int exit_wrapper_deferral = 2;
// A sub-command whose work lies outside this build.
inline constexpr int exit_unavailable = 3;
using handoff::HANDOFF_DEFER_EXIT_CODE;

} // namespace vant::tool
