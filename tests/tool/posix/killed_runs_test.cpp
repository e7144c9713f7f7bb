// Runs of the tool killed at each point where they change the tree: what they leave never shows a
// listener that is not there.

#include "tool/perch/perch.hpp"
#include "tool_test_support.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace vant::tool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The calls through which the tool makes, writes, moves and removes: a kill on entry to the n-th of
// one of them leaves the tree as the calls before it left it.
const char* const changing_calls[] = {"openat",    "mkdir",    "mkdirat", "renameat",
                                      "renameat2", "unlinkat", "write"};

// The command run under strace, killed on entry to the `n`th call of `call`.
process::Command killed_at(const process::Command& command, const std::string& call, int n) {
    return testing::in_shell(command, fmt::format("exec strace -f -o /dev/null -e trace={0} "
                                                  "-e inject={0}:signal=KILL:when={1} \"$0\" \"$@\"",
                                                  call, n));
}

bool strace_can_trace() {
    const auto run = process::run(process::Command("/bin/sh").args({"-c", "strace -o /dev/null true"}));
    return run && run->exit_code == 0;
}

std::vector<std::string> online_perches(const testing::PrivateHome& home) {
    std::vector<std::string> online;
    for (const fs::path place : {"a", "a/nested/a-psyche"}) {
        const auto perch = Perch(home.vantery(), place).open(platform::Creation::open_existing);
        const auto is_online = perch ? perch->is_online() : Expected<bool, std::string>(false);
        if (!is_online || *is_online) {
            online.push_back(place.string());
        }
    }
    return online;
}

// The perch of an agent that was stopped: its record names the session that ran it, which still runs,
// and it has no ready marker. A start killed after making the marker, but before its record names
// the new listener, would show that session listening.
TEST(KilledRuns, LeaveNoListenerThatIsNotThere) {
    if (!strace_can_trace()) {
        GTEST_SKIP() << "strace cannot trace here; scripts/install-packages installs it";
    }
    const auto session = testing::other_running_process();
    const std::vector<std::string> runs[] = {
        {"poll", "a", "--once", "--pulse-interval", "0"},
        {"live", "start", "a"},
    };
    for (const auto& arguments : runs) {
        for (const std::string call : changing_calls) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(fmt::format("{} killed at {} {}", arguments[0], call, n));
                testing::PrivateHome home;
                testing::put_file(home.vantery() / "a" / "info.json",
                                  nlohmann::ordered_json{{"vant_id", "a"}, {"pid", session.id}}.dump());
                auto command = testing::tool_command(home, arguments);
                const auto run = process::run(killed_at(command, call, n).time_limit(60s));
                ASSERT_TRUE(run && !run->timed_out);
                EXPECT_EQ(online_perches(home), std::vector<std::string>{});
                if (run->exit_code != -1) {
                    ASSERT_EQ(run->exit_code, 0) << run->standard_error;
                    break;
                }
            }
        }
    }
}

} // namespace
} // namespace vant::tool
