// The layout of help on a definition of its own: names joined with a space, descriptions wrapped to
// the width with a hanging indent.

#include "cli/parser/matching.hpp"

#include <gtest/gtest.h>

namespace vant::cli::parser {
namespace {

// Matches argv against one command at the given column width and returns the rendered help. A
// successful match, or any error other than display_help, records a non-fatal failure and returns
// an empty string, so the caller's comparison fails too instead of the test stopping here.
std::string help_of(const Command& command, std::vector<std::string> argv, std::size_t columns) {
    const auto help = match(command, std::move(argv), columns);
    if (help.has_value() || help.error().kind() != ErrorKind::display_help) {
        ADD_FAILURE() << "no help: " << (help.has_value() ? "matched" : help.error().message());
        return {};
    }
    return help.error().rendered();
}

// Each argument tests a different layout case: a flag with no help, whose line ends after its
// names; options whose help wraps; an option whose names leave no room before the description
// column; and a positional with one word longer than the whole width.
constexpr Argument word_count_arguments[] = {
    {.id = "verbose", .type = ValueType::flag, .long_option = "verbose", .short_option = 'v'},
    {.id = "limit",
     .value_name = "LIMIT",
     .long_option = "limit",
     .help = "Stop after this many words — or never, when not given"},
    {.id = "pulse_interval",
     .value_name = "PULSE_INTERVAL",
     .long_option = "pulse-interval",
     .help = "Put on the line below the name"},
    {.id = "words",
     .value_name = "WORDS",
     .one_or_more = true,
     .help = "See https://example.com/a/very/long/address/that/cannot/break too"},
};

TEST(HelpLayout, DescriptionsWrapToTheWidthWithAHangingIndent) {
    constexpr Command tool{.name = "tool",
                           .about = "Counts the words of a file and reports them as it goes along",
                           .arguments = word_count_arguments};
    // At 52 columns, descriptions start at column 30 and have 22 columns. "Stop after this many"
    // is 20 characters, and adding " words" would make 26. "words — or never, when" is 22
    // characters but 24 bytes, so the width counts characters, not bytes. The about text wraps at
    // the full 52 with no indent. The URL stays whole on a line of its own.
    EXPECT_EQ(help_of(tool, {"tool", "-h"}, 52),
              "Counts the words of a file and reports them as it\n"
              "goes along\n"
              "Usage: tool [OPTIONS] [WORDS...]\n"
              "\n"
              "Positionals:\n"
              "  WORDS ...                   See\n"
              "                              https://example.com/a/very/long/address/that/cannot/break\n"
              "                              too\n"
              "\n"
              "Options:\n"
              "  -h, --help                  Print this help\n"
              "                              message and exit\n"
              "  -v, --verbose\n"
              "  --limit LIMIT               Stop after this many\n"
              "                              words — or never, when\n"
              "                              not given\n"
              "  --pulse-interval PULSE_INTERVAL\n"
              "                              Put on the line below\n"
              "                              the name\n"
              "\n");
}

constexpr Command counting[] = {{.name = "count", .about = "Counts the words of a file and reports them"}};

TEST(HelpLayout, SubcommandsWrapLikeOptionsAndNarrowTerminalsKeepAReadableColumn) {
    constexpr Command tool{.name = "tool", .subcommands = counting};
    // At 40 columns the description column still starts at 30. Its lines run past the width at
    // about twenty characters: "Counts the words of" is 19, and adding " a" would make 21.
    const std::string help = help_of(tool, {"tool", "help"}, 40);
    EXPECT_NE(help.find("Subcommands:\n"
                        "  count                       Counts the words of\n"
                        "                              a file and reports\n"
                        "                              them\n"),
              std::string::npos)
        << help;
}

} // namespace
} // namespace vant::cli::parser
