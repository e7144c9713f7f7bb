// The layout of help on a definition of its own: names joined with a space, descriptions wrapped to
// the width with a hanging indent, and the width taken from COLUMNS, the terminal or a default.

#include "cli/parser/command.hpp"
#include "cli/parser/terminal.hpp"

#include <gtest/gtest.h>

namespace vant::cli::parser {
namespace {

std::string help_of(Command command, std::vector<std::string> argv) {
    const auto help = std::move(command).match(std::move(argv));
    if (help.has_value() || help.error().kind() != ErrorKind::display_help) {
        ADD_FAILURE() << "no help: " << (help.has_value() ? "matched" : help.error().message());
        return {};
    }
    return help.error().rendered();
}

TEST(HelpLayout, DescriptionsWrapToTheWidthWithAHangingIndent) {
    Command tool("tool");
    tool.about("Counts the words of a file and reports them as it goes along")
        .wrap_help_at(52)
        .argument(std::move(
            Argument("verbose").value_type(ValueType::flag).long_option("verbose").short_option('v')))
        .argument(std::move(Argument("limit").value_name("LIMIT").long_option("limit").help(
            "Stop after this many words — or never, when not given")))
        .argument(std::move(Argument("pulse_interval")
                                .value_name("PULSE_INTERVAL")
                                .long_option("pulse-interval")
                                .help("Put on the line below the name")))
        .argument(std::move(Argument("words").value_name("WORDS").one_or_more().help(
            "See https://example.com/a/very/long/address/that/cannot/break too")));
    EXPECT_EQ(help_of(std::move(tool), {"tool", "-h"}),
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

TEST(HelpLayout, SubcommandsWrapLikeOptionsAndNarrowTerminalsKeepAReadableColumn) {
    Command tool("tool");
    Command count("count");
    count.about("Counts the words of a file and reports them");
    tool.wrap_help_at(40).subcommand(std::move(count));
    const std::string help = help_of(std::move(tool), {"tool", "help"});
    EXPECT_NE(help.find("Subcommands:\n"
                        "  count                       Counts the words of\n"
                        "                              a file and reports\n"
                        "                              them\n"),
              std::string::npos)
        << help;
}

TEST(HelpWidth, ColumnsVariableThenTerminalThenOneHundred) {
    EXPECT_EQ(help_width("60", 80), 60u);
    EXPECT_EQ(help_width("60", std::nullopt), 60u);
    EXPECT_EQ(help_width(std::nullopt, 80), 80u);
    EXPECT_EQ(help_width(std::nullopt, std::nullopt), 100u);
    for (const char* unusable : {"", "0", "-5", "+60", " 60", "60x", "wide", "99999999999999999999999"}) {
        EXPECT_EQ(help_width(unusable, 80), 80u) << unusable;
        EXPECT_EQ(help_width(unusable, std::nullopt), 100u) << unusable;
    }
}

} // namespace
} // namespace vant::cli::parser
