#include "common/build_path.hpp"
#include "process/run.hpp"

#include <gtest/gtest.h>

namespace vant::harness {
namespace {

// The suite program itself, as a user starts it: its report's lines end in a line feed alone on
// every platform, never in Windows' text-mode "\r\n".
TEST(Entry, ReportLinesEndInALineFeedAlone) {
    const auto run =
        process::run(process::Command(testing_support::build_path(VANT_SUITE_EXE_PATH)).arg("--list"));
    ASSERT_TRUE(run) << run.error().message();

    EXPECT_EQ(run->exit_code, 0) << run->standard_error;
    EXPECT_NE(run->standard_output.find("test\n"), std::string::npos) << run->standard_output;
    EXPECT_EQ(run->standard_output.find('\r'), std::string::npos);
}

} // namespace
} // namespace vant::harness
