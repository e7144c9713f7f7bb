#include "process/run.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

namespace vant::process {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

Command shell(const std::string& script) {
    return Command("/bin/sh").args({"-c", script});
}

RunResult run_ok(const Command& command) {
    auto result = run(command);
    if (!result) {
        ADD_FAILURE() << result.error().message();
        return {};
    }
    return std::move(result).value();
}

std::set<int> open_descriptors() {
    std::set<int> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        descriptors.insert(std::stoi(entry.path().filename().string()));
    }
    return descriptors;
}

TEST(Run, ExitCodeIsTheChildsOwnOrMinusOneWithoutOne) {
    const struct {
        const char* script;
        int exit_code;
    } cases[] = {
        {"exit 0", 0}, {"exit 7", 7}, {"exit 255", 255}, {"kill -TERM $$", -1}, {"kill -KILL $$", -1},
    };
    for (const auto& c : cases) {
        const RunResult result = run_ok(shell(c.script));
        EXPECT_EQ(result.exit_code, c.exit_code) << c.script;
        EXPECT_FALSE(result.timed_out) << c.script;
    }
}

TEST(Run, TimeLimitKillsTheChildAndKeepsWhatItWrote) {
    const auto start = steady_clock::now();
    const RunResult result = run_ok(shell("printf partial; printf oops >&2; sleep 60").time_limit(200ms));
    const auto elapsed = steady_clock::now() - start;

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.standard_output, "partial");
    EXPECT_EQ(result.standard_error, "oops");
    EXPECT_GE(elapsed, 200ms);
    EXPECT_LT(elapsed, 20s) << "the run waited for the child instead of killing it at the limit";
}

// A grandchild that holds the pipes would keep the readers from ever seeing the end of them, whether
// the child waits for it or has already gone.
TEST(Run, TimeLimitAlsoStopsGrandchildrenHoldingTheOutput) {
    const struct {
        const char* script;
        int exit_code;
    } cases[] = {
        {"echo started; sleep 60 & wait", 1},
        {"echo started; sleep 60 &", 0},
    };
    for (const auto& c : cases) {
        const auto start = steady_clock::now();
        const RunResult result = run_ok(shell(c.script).time_limit(200ms));
        EXPECT_LT(steady_clock::now() - start, 20s) << c.script;
        EXPECT_EQ(result.exit_code, c.exit_code) << c.script;
        EXPECT_TRUE(result.timed_out) << c.script;
        EXPECT_EQ(result.standard_output, "started\n") << c.script;
    }
}

// A descendant in a session of its own escapes the kill at the limit and may hold the output open
// for as long as it likes; the run still returns at the limit with what was written.
TEST(Run, TimeLimitHoldsAgainstADescendantThatLeftTheGroup) {
    const auto start = steady_clock::now();
    const RunResult result = run_ok(shell("setsid sh -c 'echo $$; exec sleep 60' & wait").time_limit(500ms));
    const auto elapsed = steady_clock::now() - start;
    const pid_t escaped = std::stoi(result.standard_output);
    ::kill(escaped, SIGKILL);

    EXPECT_LT(elapsed, 20s) << "the run waited for the descendant's output to end";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(result.timed_out);
}

TEST(Run, ChildSeesTheEndOfItsInputAtOnce) {
    const RunResult result = run_ok(shell("cat; echo done"));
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

    const RunResult result =
        run_ok(shell("i=0; while [ $i -lt " + std::to_string(lines) +
                     " ]; do echo \"out line $i\"; echo \"err line $i\" >&2; i=$((i + 1)); done")
                   .time_limit(60s));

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
    const RunResult result = run_ok(
        shell(fmt::format("x() {{ head -c {} /dev/zero | tr '\\0' x >&2; }}; x; printf DUPLICATE: >&2; x",
                          half))
            .time_limit(60s));

    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.standard_error.size(), 2 * half + 10);
    EXPECT_EQ(result.standard_error.find("DUPLICATE:"), half);
}

// Past the limit the run cannot show the stream whole, so it has no result at all: the error names the
// stream and how large it was.
TEST(Run, AStreamPastTheCaptureLimitIsAnErrorThatNamesItAndItsSize) {
    const std::size_t flood = capture_limit + 3;
    const auto result =
        run(shell(fmt::format("printf out; head -c {} /dev/zero >&2", flood)).time_limit(60s));

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().step, RunError::Step::capture);
    EXPECT_EQ(result.error().stream, "standard error");
    EXPECT_EQ(result.error().stream_size, flood);
    EXPECT_EQ(
        result.error().message(),
        fmt::format("standard error of \"/bin/sh\" held {} bytes, more than the {} that a run keeps whole",
                    flood, capture_limit));
}

TEST(Run, MissingExecutableIsAnErrorNotAnExitCode) {
    const auto result = run(Command("/nonexistent/vant-runner-test").arg("whoami"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().step, RunError::Step::start);
    EXPECT_EQ(result.error().cause, std::errc::no_such_file_or_directory);
    EXPECT_EQ(result.error().message(),
              "could not start \"/nonexistent/vant-runner-test\": " + result.error().cause.message());
}

TEST(Run, EnvironmentIsSetOnTopOfOursForTheChildAlone) {
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    const std::string home_before = std::getenv("HOME") ? std::getenv("HOME") : "";

    const RunResult result =
        run_ok(shell(R"(printf '%s\n' "$VANT_RUNNER_ADDED" "$HOME" "$PATH"; env | grep -c '^HOME=')")
                   .env("VANT_RUNNER_ADDED", "first")
                   .env("HOME", "/elsewhere")
                   .env("VANT_RUNNER_ADDED", "spaces and = kept"));

    EXPECT_EQ(result.standard_output, "spaces and = kept\n/elsewhere\n" + std::string(path) + "\n1\n");
    EXPECT_EQ(std::getenv("VANT_RUNNER_ADDED"), nullptr);
    EXPECT_EQ(std::getenv("HOME") ? std::getenv("HOME") : "", home_before);
}

TEST(Run, VariablesLeftOutAreNotInheritedUnlessSetAgain) {
    const std::string path = std::getenv("PATH");
    ASSERT_NE(std::getenv("HOME"), nullptr);

    const RunResult result =
        run_ok(shell(R"(printf '%s\n' "${HOME-unset}" "${VANT_RUNNER_ADDED-unset}" "$PATH")")
                   .env("VANT_RUNNER_ADDED", "set")
                   .env_remove("HOME")
                   .env_remove("VANT_RUNNER_ADDED")
                   .env_remove("VANT_RUNNER_NEVER_SET")
                   .env("VANT_RUNNER_ADDED", "set again"));

    EXPECT_EQ(result.standard_output, "unset\nset again\n" + path + "\n");
    EXPECT_NE(std::getenv("HOME"), nullptr);
}

// Our pipes are close-on-exec: the child gets only the three it is given, plus whatever our own
// parent let us inherit.
TEST(Run, ChildInheritsNoDescriptorOfTheRunner) {
    std::string expected;
    for (int descriptor = 3; descriptor <= 9; ++descriptor) {
        const int flags = fcntl(descriptor, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) {
            expected += std::to_string(descriptor) + "\n";
        }
    }
    const RunResult result = run_ok(
        shell(R"(for fd in 3 4 5 6 7 8 9; do { true >&"$fd"; } 2>/dev/null && echo "$fd"; done; true)"));
    EXPECT_EQ(result.standard_output, expected);
}

TEST(Run, ManyRunsLeakNoDescriptorAndLeaveNoZombie) {
    const std::set<int> before = open_descriptors();
    for (int i = 0; i < 20; ++i) {
        run_ok(shell("echo out; echo err >&2"));
        run_ok(shell("exit 3").time_limit(10s));
        run_ok(shell("sleep 60").time_limit(1ms));
        EXPECT_FALSE(run(Command("/nonexistent/vant-runner-test")));
    }
    EXPECT_EQ(open_descriptors(), before);
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child of ours is still running or unreaped";
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
} // namespace vant::process
