#pragma once

namespace vant::handoff {

// The exit code of a handed-over run that found yet another handoff pending: it leaves the choice
// to the run that handed over to it instead of handing over again itself.
inline constexpr int HANDOFF_DEFER_EXIT_CODE = 42;

} // namespace vant::handoff
