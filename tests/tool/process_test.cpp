#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>

namespace vant::tool::platform {
namespace {

TEST(ProcessLiveness, OnlyIdsOfRunningProcessesAreAlive) {
    const auto other = testing::other_running_process();
    EXPECT_TRUE(is_process_alive(current_process_id()));
    EXPECT_TRUE(is_process_alive(other.id));
    EXPECT_FALSE(is_process_alive(testing::ended_process_id()));
}

// A record may hold any number. None of these may reach kill(), which reads 0 as "our group" and
// -1 (what 4294967295 becomes as a pid_t) as "every process we may signal"; nor be cut to the 32
// bits of a Windows id, which would make the last one this very process.
TEST(ProcessLiveness, IdsNoProcessCanHaveAreNotAlive) {
    for (const std::uint64_t id :
         {std::uint64_t{0}, std::uint64_t{INT_MAX} + 1, std::uint64_t{4294967295},
          std::uint64_t{18446744073709551615u}, (std::uint64_t{1} << 32) + current_process_id()}) {
        EXPECT_FALSE(is_process_alive(id)) << id;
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
