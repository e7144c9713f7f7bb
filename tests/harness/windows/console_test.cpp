#include "common/build_path.hpp"
#include "process/run.hpp"
#include "support/decimal.hpp"
#include "support/utf8.hpp"

#include <gtest/gtest.h>

#include <windows.h>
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

// A console shows colour only with virtual terminal processing on, and escape sequences as text
// otherwise: colour goes to a console that the report has told to show it, and to none that it
// cannot tell. Wine's console keeps the sequences in its rows even then, so the rows show whether
// colour was written.
TEST(Console, ShowsColourOnlyOnceToldTo) {
    const struct {
        const char* console; // the test child's step that hosts the suite
        const char* color;
        bool colored;
    } cases[] = {
        {"in-console", "auto", true},
        {"in-console", "never", false},
        {"in-write-only-console", "auto", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.console) + " --color " + c.color);
        const auto shown = process::run(
            process::Command(testing_support::build_path(VANT_TEST_CHILD))
                .args({c.console, "100", utf8::path_text(testing_support::build_path(VANT_SUITE_EXE_PATH)),
                       "--color", c.color, "is_same_file_literal_path_equality"}));
        ASSERT_TRUE(shown) << shown.error().message();

        EXPECT_EQ(shown->exit_code, 0) << shown->standard_output;
        EXPECT_NE(shown->standard_output.find(c.colored ? "... \x1b[32mok\x1b[0m\n" : "... ok\n"),
                  std::string::npos)
            << shown->standard_output;
        const auto mode = decimal_number<DWORD>(shown->standard_error);
        ASSERT_TRUE(mode) << "no console mode: " << shown->standard_error;
        EXPECT_EQ((*mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0, c.colored) << "console mode " << *mode;
    }
}

} // namespace
} // namespace vant::harness
