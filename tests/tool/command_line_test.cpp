// The tool's answers to command lines that its parser rejects or answers with help: a help request
// wins over a conflict wherever it stands, and a fault quotes the words it names as printable text
// on one line.

#include "tool/perch/perch.hpp"
#include "tool/platform/name_limit.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vant::tool {
namespace {

// One expected outcome per command line: the exit code, and the text that standard output and
// standard error must begin with; an empty start accepts any output, since every string begins
// with "".
struct CommandLineCase {
    std::vector<std::string> arguments;
    int exit_code;
    std::string standard_output_start;
    std::string standard_error_start;
};

TEST(CommandLine, HelpWinsAndFaultsAreOnePrintableLine) {
    const testing::PrivateHome home;
    // The first two cases put the help flag last, after the conflicting --all and --offline, and
    // still expect exit 0 with help text. The third drops the flag and gets the conflict with exit
    // 2. Parser faults end in a blank line, while agent-id faults name the subcommand and end
    // after one line.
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
        {{"poll", "a\x1b]0;x\x07"},
         2,
         "",
         "vant poll: agent ids are letters, digits, '.', '_' and '-', got 'a\\x1b]0;x\\x07'\n"},
        {{"poll", "a", "--parent", "p\nDUPLICATE: p"},
         2,
         "",
         "vant poll: agent ids are letters, digits, '.', '_' and '-', got 'p\\nDUPLICATE: p'\n"},
        {{"live", "start",
          "\xe2\x80\xae"
          "evil\xff"},
         2,
         "",
         "vant live start: agent ids are letters, digits, '.', '_' and '-', got '\\u202eevil\xEF\xBF\xBD'\n"},
        {{"live", "stop", "a\r\x9b"},
         2,
         "",
         "vant live stop: agent ids are letters, digits, '.', '_' and '-', got 'a\\r\xEF\xBF\xBD'\n"},
    };
    // All cases share one home, and each case is a separate process run of the tool.
    for (const CommandLineCase& expected : cases) {
        const auto run = process::run(testing::tool_command(home, expected.arguments));
        // Stops the test if the process could not be run at all, printing why, so the checks below
        // never read an absent result.
        ASSERT_TRUE(run) << run.error().message();
        // Both streams are attached to any failure in this round of the loop.
        SCOPED_TRACE(run->standard_output + run->standard_error);
        EXPECT_EQ(run->exit_code, expected.exit_code);
        // Only the start of each stream is pinned, so the rest of the help text or error can
        // change without breaking the test.
        EXPECT_TRUE(run->standard_output.starts_with(expected.standard_output_start));
        EXPECT_TRUE(run->standard_error.starts_with(expected.standard_error_start));
        // Holds for every case, including those whose input carried escape bytes: the tool's own
        // errors must print them only as quoted text.
        EXPECT_EQ(std::ranges::count(run->standard_error, '\x1b'), 0);
    }
}

// An id is refused before anything is made when the names of its perches, the id with the longest
// suffix the command adds to it, would not fit in the file system; one that fits is taken.
TEST(AgentIds, TooLongForTheFileSystemAreRefusedBeforeAnythingIsMade) {
    // The longest file name allowed under a fresh private home; the ids below are sized one either
    // side of it.
    const auto longest = platform::longest_file_name(testing::PrivateHome().path());
    // A live start adds psyche_suffix to the id, so live ids must leave room for it. With a limit
    // of 255 and a 7-character suffix, 248 fits and 249 is refused.
    const auto longest_live = longest - psyche_suffix.size();
    // Ids of one repeated letter, so only their length can make them wrong.
    const auto id = [](std::size_t length) { return std::string(length, 'a'); };
    const struct {
        std::vector<std::string> arguments;
        int exit_code;
        std::string standard_error_start;
    } cases[] = {
        {{"live", "start", id(longest_live + 1)}, 2, "vant live start: agent ids are at most "},
        {{"live", "start", id(longest)}, 2, "vant live start: agent ids are at most "},
        {{"live", "start", id(longest + 1)}, 2, "vant live start: agent ids are at most "},
        {{"live", "stop", id(longest_live + 1)}, 2, "vant live stop: agent ids are at most "},
        {{"poll", id(longest + 1), "--once", "--pulse-interval", "0"},
         2,
         "vant poll: agent ids are at most "},
        {{"poll", "a", "--parent", id(longest + 1), "--once", "--pulse-interval", "0"},
         2,
         "vant poll: agent ids are at most "},
        {{"live", "start", id(longest_live)}, 0, ""},
        {{"poll", id(longest), "--once", "--pulse-interval", "0"}, 0, ""},
    };
    for (const auto& [arguments, exit_code, standard_error_start] : cases) {
        // A fresh home for each case, so that whether `.qel` exists reflects this run alone.
        const testing::PrivateHome home;
        const auto run = process::run(testing::tool_command(home, arguments));
        ASSERT_TRUE(run) << run.error().message();
        SCOPED_TRACE(run->standard_error);
        EXPECT_EQ(run->exit_code, exit_code);
        EXPECT_TRUE(run->standard_error.starts_with(standard_error_start));
        // A refused id must leave no `.qel` directory, and an accepted one must have made it.
        EXPECT_EQ(std::filesystem::exists(home.path() / ".qel"), exit_code == 0);
    }
}

} // namespace
} // namespace vant::tool
