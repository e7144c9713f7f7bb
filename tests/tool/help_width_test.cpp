// The width the tool lays out its help at: COLUMNS, then the terminal, then the parser's default.

#include "cli/parse_cli.hpp"
#include "tool/help_width.hpp"

#include <gtest/gtest.h>

namespace vant::tool {
namespace {

TEST(HelpWidth, ColumnsVariableThenTerminalThenTheParsersDefault) {
    EXPECT_EQ(help_width("60", 80), 60u);
    EXPECT_EQ(help_width("60", std::nullopt), 60u);
    EXPECT_EQ(help_width(std::nullopt, 80), 80u);
    EXPECT_EQ(help_width(std::nullopt, std::nullopt), cli::default_help_columns);
    for (const char* unusable : {"", "0", "-5", "+60", " 60", "60x", "wide", "99999999999999999999999"}) {
        EXPECT_EQ(help_width(unusable, 80), 80u) << unusable;
        EXPECT_EQ(help_width(unusable, std::nullopt), cli::default_help_columns) << unusable;
    }
}

} // namespace
} // namespace vant::tool
