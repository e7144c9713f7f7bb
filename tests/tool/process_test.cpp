#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace vant::tool::platform {
namespace {

TEST(ProcessLiveness, OnlyIdsOfRunningProcessesAreAlive) {
    EXPECT_TRUE(is_process_alive(current_process_id()));
    EXPECT_TRUE(is_process_alive(parent_process_id()));
    EXPECT_FALSE(is_process_alive(testing::ended_process_id()));
}

// A record may hold any number; none of these may reach kill(), which reads 0 as "our group" and
// -1 (what 4294967295 becomes as a pid_t) as "every process we may signal".
TEST(ProcessLiveness, IdsNoProcessCanHaveAreNotAlive) {
    for (const std::uint64_t id : {std::uint64_t{0}, std::uint64_t{INT_MAX} + 1, std::uint64_t{4294967295},
                                   std::uint64_t{18446744073709551615u}}) {
        EXPECT_FALSE(is_process_alive(id)) << id;
    }
}

} // namespace
} // namespace vant::tool::platform
