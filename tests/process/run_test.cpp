// The runner's behaviour that every platform shares, with children written once as steps
// (scripted_child.hpp). Each platform's own tests sit in its folder.

#include "process/run.hpp"
#include "process/scripted_child.hpp"
#include "support/debug.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vant::process {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using testing_support::child;
using testing_support::run_ok;
using testing_support::short_limit;
using testing_support::Step;
namespace steps = testing_support;

TEST(Run, ExitCodeIsTheChildsOwn) {
    for (const int exit_code : {0, 7, 255}) {
        const RunResult result = run_ok(child({steps::exit_with(exit_code)}));
        EXPECT_EQ(result.exit_code, exit_code);
        EXPECT_FALSE(result.timed_out) << exit_code;
        EXPECT_FALSE(result.crash) << exit_code;
    }
}

TEST(Run, TimeLimitKillsTheChildAndKeepsWhatItWrote) {
    const auto start = steady_clock::now();
    const RunResult result = run_ok(
        child({steps::out("partial"), steps::err("oops"), steps::sleep_for(60s)}).time_limit(short_limit));
    const auto elapsed = steady_clock::now() - start;

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.timed_out);
    EXPECT_FALSE(result.crash) << "the runner's own kill is no crash";
    EXPECT_EQ(result.standard_output, "partial");
    EXPECT_EQ(result.standard_error, "oops");
    EXPECT_GE(elapsed, short_limit);
    EXPECT_LT(elapsed, 30s) << "the run waited for the child instead of killing it at the limit";
}

// A grandchild that holds the pipes would keep the readers from ever seeing the end of them, whether
// the child waits for it or has already gone.
TEST(Run, TimeLimitAlsoStopsGrandchildrenHoldingTheOutput) {
    const std::vector<Step> sleeper = {steps::sleep_for(60s)};
    const struct {
        const char* name;
        Step spawn;
        int exit_code;
    } cases[] = {
        {"waits for it", steps::spawn_and_wait(sleeper), 1},
        {"has gone", steps::spawn(sleeper), 0},
    };
    for (const auto& c : cases) {
        const auto start = steady_clock::now();
        const RunResult result = run_ok(child({steps::out("started\n"), c.spawn}).time_limit(short_limit));
        EXPECT_LT(steady_clock::now() - start, 30s) << c.name;
        EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
        EXPECT_TRUE(result.timed_out) << c.name;
        EXPECT_EQ(result.standard_output, "started\n") << c.name;
    }
}

TEST(Run, ChildSeesTheEndOfItsInputAtOnce) {
    const RunResult result = run_ok(child({steps::read_input(), steps::out("done\n")}));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.standard_output, "done\n");
}

// Each stream gets far more than a pipe holds, in alternating lines; reading one stream after the
// other would deadlock. The limit turns such a deadlock into a failure instead of a hang.
TEST(Run, CapturesBothStreamsWholeBeyondThePipeSize) {
    const int lines = 12000;
    std::string expected_output;
    std::string expected_error;
    for (int i = 0; i < lines; ++i) {
        expected_output += "out line " + std::to_string(i) + "\n";
        expected_error += "err line " + std::to_string(i) + "\n";
    }
    ASSERT_GT(expected_output.size(), 128u * 1024);

    const RunResult result = run_ok(child({steps::lines(lines)}).time_limit(120s));

    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.standard_output == expected_output)
        << "standard output: " << result.standard_output.size() << " bytes of " << expected_output.size();
    EXPECT_TRUE(result.standard_error == expected_error)
        << "standard error: " << result.standard_error.size() << " bytes of " << expected_error.size();
}

// A marker between two floods of text, each near a mebibyte, is seen where it stands: no check may
// pass on output it never saw.
TEST(Run, KeepsAStreamWholeFarBeyondAMebibyte) {
    constexpr std::size_t half = 700'000;
    const RunResult result =
        run_ok(child({steps::fill(half), steps::out("DUPLICATE:"), steps::fill(half)}).time_limit(60s));

    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.standard_output.size(), 2 * half + 10);
    EXPECT_EQ(result.standard_output.find("DUPLICATE:"), half);
}

// Past the bound the run cannot show the stream whole, so it has no result at all, and it ends the
// child there rather than read on: a child that writes without end ends soon after the bound. The
// error names the stream and what the run had read of it. The limit only keeps a fault from hanging.
TEST(Run, AStreamPastTheCaptureLimitEndsTheRunWithAnErrorThatNamesIt) {
    const Command command = child({steps::err("error"), steps::flood()}).time_limit(300s);
    const auto start = steady_clock::now();
    const auto result = run(command);
    const auto elapsed = steady_clock::now() - start;

    ASSERT_FALSE(result);
    EXPECT_LT(elapsed, 120s) << "the run read on past the bound";
    EXPECT_EQ(result.error().step, RunError::Step::capture);
    EXPECT_EQ(result.error().stream, "standard output");
    EXPECT_GT(result.error().stream_size, capture_limit);
    EXPECT_LT(result.error().stream_size, 2 * capture_limit);
    EXPECT_EQ(result.error().message(),
              fmt::format("standard output of {} held more than the {} bytes that a run keeps whole: the run "
                          "ended it at {}",
                          debug::to_string(command.program()), capture_limit, result.error().stream_size));
}

TEST(Run, MissingExecutableIsAnErrorNotAnExitCode) {
    const auto missing = std::filesystem::temp_directory_path() / "no-such-dir" / "vant-runner-test";
    const auto result = run(Command(missing).arg("whoami"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().step, RunError::Step::start);
    EXPECT_EQ(result.error().cause, std::errc::no_such_file_or_directory) << result.error().cause.message();
    EXPECT_EQ(result.error().message(),
              "could not start " + debug::to_string(missing) + ": " + result.error().cause.message());
}

} // namespace
} // namespace vant::process
