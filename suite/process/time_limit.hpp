#pragma once

// A run's time limit: the child must end by the limit, and so must whatever it started that holds its
// output open. Past it, the child and all it started are ended.

#include "process/capture.hpp"
#include "process/child.hpp"
#include "process/command.hpp"
#include "support/expected.hpp"

#include <chrono>
#include <future>
#include <system_error>

namespace vant::process {

struct LimitOutcome {
    bool killed = false;    // the child itself ran past the limit
    bool timed_out = false; // the child, or something it started, did
};

// Waits for the child until the command's time limit, when it has one; `output` and `errors` are the
// readers of its two streams.
inline Expected<LimitOutcome, std::error_code> wait_within_limit(const Child& child, const Command& command,
                                                                 const std::future<Capture>& output,
                                                                 const std::future<Capture>& errors) {
    const auto& limit = command.time_limit();
    if (!limit) {
        return LimitOutcome{};
    }
    const auto deadline = std::chrono::steady_clock::now() + *limit;
    const auto ended = child.wait_until(deadline);
    if (!ended) {
        return Unexpected(ended.error());
    }
    const auto finished_by = [&](const std::future<Capture>& reader) {
        return reader.wait_until(deadline) == std::future_status::ready;
    };
    const bool killed = !*ended;
    const bool timed_out = killed || !finished_by(output) || !finished_by(errors);
    if (timed_out) {
        child.end_all();
    }
    return LimitOutcome{killed, timed_out};
}

} // namespace vant::process
