#include "common/build_path.hpp"
#include "process/run.hpp"
#include "support/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vant::harness {
namespace {

// A console shows the bytes written to it in its code page, whatever they mean: the report reaches
// it as characters, here in the error about a word from the command line.
TEST(Console, ShowsTheReportsTextBeyondAscii) {
    const std::string word = "café 漢字 😀";
    const auto shown = process::run(
        process::Command(testing_support::build_path(VANT_TEST_CHILD))
            .args({"in-console", "100", utf8::path_text(testing_support::build_path(VANT_SUITE_EXE_PATH)),
                   "--test-threads", word}));
    ASSERT_TRUE(shown) << shown.error().message();

    EXPECT_EQ(shown->exit_code, 101);
    EXPECT_NE(
        shown->standard_output.find("--test-threads must be a number greater than 0, not '" + word + "'"),
        std::string::npos)
        << shown->standard_output;
}

} // namespace
} // namespace vant::harness
