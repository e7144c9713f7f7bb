/*
 * POSIX-only checks of the runner, with each child a /bin/sh script from shell() run through
 * run_ok, which turns a run with no result into a test failure. The checks cover a child killed by
 * a signal, environment changes that reach only the child, which descriptors the child inherits,
 * and whether descriptors or unreaped children are left after many runs of each kind.
 */
#include "process/posix/shell.hpp"
#include "process/run.hpp"
#include "process/scripted_child.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

namespace vant::process {
namespace {

using namespace std::chrono_literals;
using testing_support::run_ok;
using testing_support::shell;

// Each entry name under Linux's /proc/self/fd is the number of a descriptor open in this process.
std::set<int> open_descriptors() {
    std::set<int> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        descriptors.insert(std::stoi(entry.path().filename().string()));
    }
    return descriptors;
}

// A death by a signal that the runner did not send carries no exit code: it is a crash, named by its
// signal.
TEST(Run, ADeathByASignalThatTheRunnerDidNotSendIsACrash) {
    // "ulimit -c 0" sets the core size limit to zero, so the SIGSEGV death writes no core file.
    const struct {
        const char* script;
        int signal;
        const char* name;
    } cases[] = {
        {"kill -TERM $$", SIGTERM, "SIGTERM (signal 15)"},
        {"kill -KILL $$", SIGKILL, "SIGKILL (signal 9)"},
        {"ulimit -c 0; kill -SEGV $$", SIGSEGV, "SIGSEGV (signal 11)"},
    };
    for (const auto& c : cases) {
        const RunResult result = run_ok(shell(c.script));
        // A crash reports -1 as its exit code, since the child never exited.
        EXPECT_EQ(result.exit_code, -1) << c.script;
        EXPECT_FALSE(result.timed_out) << c.script;
        ASSERT_TRUE(result.crash) << c.script;
        EXPECT_EQ(result.crash->code, static_cast<std::uint32_t>(c.signal)) << c.script;
        EXPECT_EQ(result.crash->name, c.name);
    }
}

TEST(Run, EnvironmentIsSetOnTopOfOursForTheChildAlone) {
    const char* path = std::getenv("PATH");
    ASSERT_NE(path, nullptr);
    const std::string home_before = std::getenv("HOME") ? std::getenv("HOME") : "";

    // grep -c counting exactly one HOME= line shows that the override replaces HOME rather than
    // adding a second entry. The second setting of VANT_RUNNER_ADDED wins over the first, and
    // PATH, set by no call, is inherited unchanged.
    const RunResult result =
        run_ok(shell(R"(printf '%s\n' "$VANT_RUNNER_ADDED" "$HOME" "$PATH"; env | grep -c '^HOME=')")
                   .env("VANT_RUNNER_ADDED", "first")
                   .env("HOME", "/elsewhere")
                   .env("VANT_RUNNER_ADDED", "spaces and = kept"));

    EXPECT_EQ(result.standard_output, "spaces and = kept\n/elsewhere\n" + std::string(path) + "\n1\n");
    // The runner's own environment is left as it was.
    EXPECT_EQ(std::getenv("VANT_RUNNER_ADDED"), nullptr);
    EXPECT_EQ(std::getenv("HOME") ? std::getenv("HOME") : "", home_before);
}

TEST(Run, VariablesLeftOutAreNotInheritedUnlessSetAgain) {
    const std::string path = std::getenv("PATH");
    ASSERT_NE(std::getenv("HOME"), nullptr);

    // ${VAR-unset} prints "unset" only when VAR is absent, not when it is empty. The calls take
    // effect in order: the last env() brings back a variable that was removed, and removing one
    // that was never set is no error.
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
    // The child should see exactly those descriptors from 3 to 9 that this process holds open
    // without FD_CLOEXEC, which are the ones our own parent passed down.
    for (int descriptor = 3; descriptor <= 9; ++descriptor) {
        const int flags = fcntl(descriptor, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0) {
            expected += std::to_string(descriptor) + "\n";
        }
    }
    // Redirecting a no-op to a descriptor fails when it is closed, and its complaint is discarded.
    // The final true makes the script exit 0 whatever the last test gave.
    const RunResult result = run_ok(
        shell(R"(for fd in 3 4 5 6 7 8 9; do { true >&"$fd"; } 2>/dev/null && echo "$fd"; done; true)"));
    EXPECT_EQ(result.standard_output, expected);
}

TEST(Run, ManyRunsLeakNoDescriptorAndLeaveNoZombie) {
    const std::set<int> before = open_descriptors();
    // Each round covers a normal exit, a nonzero exit, a kill at the time limit and a failed
    // start.
    for (int i = 0; i < 20; ++i) {
        run_ok(shell("echo out; echo err >&2"));
        run_ok(shell("exit 3").time_limit(10s));
        run_ok(shell("sleep 60").time_limit(1ms));
        EXPECT_FALSE(run(Command("/nonexistent/vant-runner-test")));
    }
    EXPECT_EQ(open_descriptors(), before);
    // errno is cleared so that the ECHILD checked below comes from this waitpid.
    errno = 0;
    // With WNOHANG, 0 would mean a child is still running and a pid would mean a zombie was just
    // reaped. Only -1 with ECHILD means no child is left.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child of ours is still running or unreaped";
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
} // namespace vant::process
