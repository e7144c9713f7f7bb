#pragma once

// A child for the runner's tests, written once as a list of steps that each platform carries out in
// its own way: a /bin/sh script on POSIX, the steps of our own test child on Windows.

#include "process/command.hpp"
#include "process/run.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vant::testing_support {

// One step, in the words of its platform.
struct Step {
    std::vector<std::string> words;
};

Step out(std::string_view text); // `text` on standard output
Step err(std::string_view text); // `text` on standard error
Step sleep_for(std::chrono::milliseconds duration);
Step exit_with(int code);
Step read_input(); // to its end
// `count` numbered lines on each stream, in turns: "out line 0\n" on standard output, "err line 0\n"
// on standard error, and so on.
Step lines(int count);
Step fill(std::uint64_t count); // `count` times "x" on standard output
Step flood();                   // "x" on standard output without end
// Starts a further child for `steps`, with this child's standard streams, and goes on at once or
// waits for it. Either must be the last step.
Step spawn(const std::vector<Step>& steps);
Step spawn_and_wait(const std::vector<Step>& steps);

process::Command child(const std::vector<Step>& steps);

// A limit that a child which starts and then sleeps passes with room to spare on this platform: a
// start under wine takes up to half a second on a busy machine.
extern const std::chrono::milliseconds short_limit;

// Runs the command; a run that has no result is a failure of the test.
inline process::RunResult run_ok(const process::Command& command) {
    auto result = process::run(command);
    if (!result) {
        ADD_FAILURE() << result.error().message();
        return {};
    }
    return std::move(result).value();
}

} // namespace vant::testing_support
