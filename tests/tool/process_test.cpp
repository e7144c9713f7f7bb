#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>

namespace vant::tool::platform {
namespace {

TEST(ProcessLiveness, OnlyIdsOfRunningProcessesAreAlive) {
    const auto other = testing::other_running_process();
    EXPECT_TRUE(running_process(current_process_id()));
    EXPECT_TRUE(running_process(other.id));
    EXPECT_FALSE(running_process(testing::ended_process_id()));
}

// A later process with the id of one that has ended is not that process: its start tells them apart.
// A record without a start names its process by the id alone.
TEST(ProcessIdentity, IsTheIdAndTheStart) {
    const auto other = testing::other_running_process();
    const auto running = running_process(other.id);
    ASSERT_TRUE(running);
    ASSERT_NE(running->start, 0U);
    EXPECT_EQ(running_process(other.id), running);
    EXPECT_NE(running_process(current_process_id())->start, 0U);

    EXPECT_TRUE(is_running(*running));
    EXPECT_TRUE(is_running({other.id, 0}));
    EXPECT_FALSE(is_running({other.id, running->start + 1}));
    EXPECT_FALSE(is_running({other.id, running->start - 1}));
    EXPECT_FALSE(is_running({testing::ended_process_id(), 0}));
}

// A record may hold any number. None of these may reach kill(), which reads 0 as "our group" and
// -1 (what 4294967295 becomes as a pid_t) as "every process we may signal"; nor be cut to the 32
// bits of a Windows id, which would make the last one this very process.
TEST(ProcessLiveness, IdsNoProcessCanHaveAreNotAlive) {
    for (const std::uint64_t id :
         {std::uint64_t{0}, std::uint64_t{INT_MAX} + 1, std::uint64_t{4294967295},
          std::uint64_t{18446744073709551615u}, (std::uint64_t{1} << 32) + current_process_id()}) {
        EXPECT_FALSE(running_process(id)) << id;
    }
}

// A live agent belongs to the session that started the tool: the tool's parent is the caller.
TEST(ParentProcess, IsTheProcessThatStartedTheTool) {
    const testing::PrivateHome home;
    const auto started = process::run(testing::tool_command(home, {"live", "start", "a"}));
    ASSERT_TRUE(started) << started.error().message();
    ASSERT_EQ(started->exit_code, 0) << started->standard_error;

    const auto info = nlohmann::ordered_json::parse(testing::content_of(home.vantery() / "a" / "info.json"));
    EXPECT_EQ(info["pid"], current_process_id());
}

} // namespace
} // namespace vant::tool::platform
