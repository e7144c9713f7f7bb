// What a run's child starts is ended with it, also what left the process group the child was given,
// and also what outlived the child: this program adopts orphans, so that they come back to it rather
// than to init.

#include "process/orphans.hpp"
#include "process/posix/process_table.hpp"
#include "process/posix/shell.hpp"
#include "process/run.hpp"
#include "process/scripted_child.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vant::process {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;
using testing_support::run_ok;
using testing_support::shell;

// Whether any process, a zombie too, has this id.
bool exists(pid_t id) {
    return ::kill(id, 0) == 0 || errno != ESRCH;
}

// No child of ours is left, ended or not.
void expect_no_child_left() {
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child of ours is still running or unreaped";
    EXPECT_EQ(errno, ECHILD);
}

class Descendants : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { adopt_orphans(); }
};

// It joins its parent's group, which a kill of the group it was given misses: the run used to wait
// for it far past the limit.
TEST_F(Descendants, TheLimitEndsAChildThatLeftItsGroup) {
    const auto start = steady_clock::now();
    const RunResult result = run_ok(Command(GROUP_LEAVER_PATH).time_limit(500ms));
    const auto elapsed = steady_clock::now() - start;

    EXPECT_LT(elapsed, 30s) << "the run waited for the child past its limit";
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.exit_code, 1);
    ASSERT_FALSE(result.standard_output.empty()) << result.standard_error;
    EXPECT_FALSE(exists(std::stoi(result.standard_output)));
}

// A grandchild in a session of its own holds the output open past the limit, whether the child waits
// for it or has gone before: it is ended at the limit with the child, and reaped.
TEST_F(Descendants, TheLimitEndsAGrandchildThatHoldsTheOutput) {
    const struct {
        const char* name;
        const char* script;
        int exit_code;
    } cases[] = {
        {"the child waits for it", "setsid sh -c 'echo $$; exec sleep 600' & wait", 1},
        {"the child has gone", "setsid sh -c 'echo $$; exec sleep 600' &", 0},
    };
    for (const auto& c : cases) {
        const auto start = steady_clock::now();
        const RunResult result = run_ok(shell(c.script).time_limit(500ms));
        const auto elapsed = steady_clock::now() - start;

        EXPECT_LT(elapsed, 30s) << c.name;
        EXPECT_TRUE(result.timed_out) << c.name;
        EXPECT_EQ(result.exit_code, c.exit_code) << c.name;
        ASSERT_FALSE(result.standard_output.empty()) << c.name;
        EXPECT_FALSE(exists(std::stoi(result.standard_output))) << c.name;
    }
    expect_no_child_left();
}

// An orphan that holds nothing of a run does not keep the run going and lives on, but as ours: it is
// ended and reaped with the others when this program ends them.
TEST_F(Descendants, AnOrphanLeftBehindIsOursUntilItIsEnded) {
    const RunResult result = run_ok(shell("setsid sleep 600 </dev/null >/dev/null 2>&1 & echo $!"));
    ASSERT_EQ(result.exit_code, 0);
    const pid_t orphan = std::stoi(result.standard_output);
    const auto entry = posix::process_entry(orphan);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->parent, ::getpid());

    end_orphans();

    EXPECT_FALSE(exists(orphan));
    expect_no_child_left();
}

// Runs on many threads at once, while orphans of each come back to us, end and are reaped: no reap of
// an orphan ever takes a child that a run waits for.
TEST_F(Descendants, RunsKeepTheirOwnChildrenWhileOrphansComeAndGo) {
    std::vector<std::thread> threads;
    for (int code = 0; code < 8; ++code) {
        threads.emplace_back([code] {
            for (int i = 0; i < 15; ++i) {
                const auto result = run(shell("(sleep 0.01 &); exit " + std::to_string(code)));
                ASSERT_TRUE(result) << result.error().message();
                EXPECT_EQ(result->exit_code, code);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    end_orphans();
    expect_no_child_left();
}

} // namespace
} // namespace vant::process
