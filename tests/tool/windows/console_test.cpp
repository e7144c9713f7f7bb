// What a user sees of the tool in a Windows console, which no pipe shows.

#include "common/build_path.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vant::tool {
namespace {

// A line exactly as wide as the console leaves a blank row after it, where the console wrapped it
// and then took the line end: blank lines are not compared.
std::vector<std::string> lines_with_text(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Without COLUMNS the help wraps to the width of the console it is written to.
TEST(Help, WrapsToTheWidthOfItsConsole) {
    const testing::PrivateHome home;
    const auto tool = utf8::path_text(testing::tool_exe_path());
    const auto shown =
        process::run(testing::in_home(process::Command(testing_support::build_path(VANT_TEST_CHILD))
                                          .args({"in-console", "60", tool, "--help"})
                                          .env("COLUMNS", ""),
                                      home));
    const auto piped = process::run(testing::tool_command(home, {"--help"}).env("COLUMNS", "60"));
    ASSERT_TRUE(shown) << shown.error().message();
    ASSERT_TRUE(piped) << piped.error().message();

    EXPECT_EQ(shown->exit_code, 0);
    EXPECT_EQ(lines_with_text(shown->standard_output), lines_with_text(piped->standard_output))
        << shown->standard_output;
    EXPECT_NE(piped->standard_output.find("\n                              exit\n"), std::string::npos)
        << "at 60 columns a description wraps: " << piped->standard_output;
}

// A console shows the bytes written to it in its code page, whatever they mean: text beyond ASCII
// must reach it as characters. A pipe still gets UTF-8.
TEST(Console, ShowsTextBeyondAsciiAsWritten) {
    const testing::PrivateHome home;
    const std::string text = "café 漢字 😀";
    const auto shown = process::run(testing::in_home(
        process::Command(testing_support::build_path(VANT_TEST_CHILD))
            .args({"in-console", "100", utf8::path_text(testing::tool_exe_path()), "send", text}),
        home));
    const auto piped = process::run(testing::tool_command(home, {"send", text}));
    ASSERT_TRUE(shown) << shown.error().message();
    ASSERT_TRUE(piped) << piped.error().message();

    const std::string rendering = "Send { target: \"" + text + "\"";
    EXPECT_NE(shown->standard_output.find(rendering), std::string::npos) << shown->standard_output;
    EXPECT_NE(piped->standard_error.find(rendering), std::string::npos) << piped->standard_error;
}

} // namespace
} // namespace vant::tool
