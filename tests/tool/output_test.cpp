#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vant::tool {
namespace {

// Lines end in a line feed alone on every platform: Windows' C runtime would write "\r\n" in text mode.
TEST(ToolOutput, LinesEndInALineFeedAlone) {
    const testing::PrivateHome home;
    const auto help = process::run(testing::tool_command(home, {"--help"}));
    const auto list = process::run(testing::tool_command(home, {"list"}));
    ASSERT_TRUE(help) << help.error().message();
    ASSERT_TRUE(list) << list.error().message();

    EXPECT_EQ(help->exit_code, 0);
    EXPECT_NE(help->standard_output.find("Varuzov vant messaging"), std::string::npos)
        << help->standard_output;
    EXPECT_EQ(help->standard_output.find('\r'), std::string::npos);
    EXPECT_EQ(list->standard_error, "No online listeners. Pass --all to include offline.\n");
}

} // namespace
} // namespace vant::tool
