// The tool's answers to command lines that its parser rejects or answers with help: a help request
// wins over a conflict wherever it stands, and a fault quotes the words it names as printable text
// on one line.

#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vant::tool {
namespace {

struct CommandLineCase {
    std::vector<std::string> arguments;
    int exit_code;
    std::string standard_output_start;
    std::string standard_error_start;
};

TEST(CommandLine, HelpWinsAndFaultsAreOnePrintableLine) {
    const testing::PrivateHome home;
    const CommandLineCase cases[] = {
        {{"list", "--all", "--offline", "--help"}, 0, "List active perches.", ""},
        {{"live", "list", "--offline", "--all", "-h"}, 0, "List live agents.", ""},
        {{"list", "--all", "--offline"},
         2,
         "",
         "error: the argument --offline cannot be used with --all\n\n"},
        {{"poll", "a", "--timeout", "5\x1b[31m"},
         2,
         "",
         "error: invalid value '5\\x1b[31m' for --timeout: expected a decimal number from 0 to "
         "18446744073709551615\n\n"},
        {{"setup", "a", "b", "c\nd"}, 2, "", "error: the following argument was not expected: c\\nd\n\n"},
        {{"_psyche-wrapper", "z", "1", "+-0", "s"},
         2,
         "",
         "error: invalid value '+-0' for GEN: expected a decimal number from 0 to 4294967295\n\n"},
    };
    for (const CommandLineCase& expected : cases) {
        const auto run = process::run(testing::tool_command(home, expected.arguments));
        ASSERT_TRUE(run) << run.error().message();
        SCOPED_TRACE(run->standard_output + run->standard_error);
        EXPECT_EQ(run->exit_code, expected.exit_code);
        EXPECT_TRUE(run->standard_output.starts_with(expected.standard_output_start));
        EXPECT_TRUE(run->standard_error.starts_with(expected.standard_error_start));
        EXPECT_EQ(std::ranges::count(run->standard_error, '\x1b'), 0);
    }
}

} // namespace
} // namespace vant::tool
