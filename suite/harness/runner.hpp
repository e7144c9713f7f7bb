#pragma once

// Runs the selected tests, each on a new thread named after it, at most a set number at once,
// and tells the reporter of each outcome as it arrives, and of each test that runs long.

#include "harness/reporter.hpp"
#include "harness/results.hpp"
#include "harness/selection.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vant::harness {

struct RunSettings {
    std::size_t threads = 1;
    bool capture = true;
    std::optional<std::uint64_t> shuffle_seed; // shown when the order was shuffled
    // A test still running after this long is reported as such, once.
    std::chrono::seconds long_running_notice{60};
};

RunSummary run_tests(const Selection& selection, const RunSettings& settings, Reporter& reporter);

} // namespace vant::harness
