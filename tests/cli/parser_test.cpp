// The parser layer on definitions of its own: matches that hold typed values, and definitions or
// reads that contradict themselves, which stop the program naming what is wrong.

#include "cli/parser/command.hpp"

#include <gtest/gtest.h>

namespace vant::cli::parser {
namespace {

TEST(Matches, ValuesAreTakenOnce) {
    Matches matches;
    matches.add("period", std::uint64_t{480}).declare("parent", ValueType::text);
    EXPECT_EQ(matches.take_one<std::uint64_t>("period"), std::uint64_t{480});
    EXPECT_EQ(matches.take_one<std::uint64_t>("period"), std::nullopt);
    EXPECT_EQ(matches.take_all<std::string>("parent"), std::nullopt);

    matches.subcommand("start", Matches{});
    EXPECT_EQ(matches.subcommand_name(), "start");
    EXPECT_EQ(matches.take_subcommand()->name, "start");
    EXPECT_FALSE(matches.take_subcommand().has_value());
}

TEST(MatchesDeathTest, AskingForAnUndeclaredIdOrTheWrongTypeStopsTheProgram) {
    Matches matches;
    matches.add("gen", std::uint32_t{30});
    EXPECT_DEATH(matches.take_one<std::string>("session_name"), "no argument 'session_name'");
    EXPECT_DEATH(matches.take_one<std::uint64_t>("gen"),
                 "argument 'gen' holds unsigned 32-bit integer values");
}

TEST(CommandDeathTest, ContradictoryDefinitionsStopTheProgram) {
    EXPECT_DEATH(
        Command("list").argument(std::move(Argument("offline").long_option("offline").conflicts_with("all"))),
        "'offline' of 'list' conflicts with 'all', which is not attached");
    EXPECT_DEATH(Command("alarm")
                     .argument(std::move(Argument("message").one_or_more().trailing_values()))
                     .argument(std::move(Argument("late"))),
                 "positional 'late' of 'alarm' follows one that takes the rest of the line");
    EXPECT_DEATH(Command("tally").argument(std::move(Argument("words").long_option("word").one_or_more())),
                 "'words' of 'tally' takes one or more values, so it must be a positional");
    EXPECT_DEATH(
        Command("poll").argument(std::move(
            Argument("timeout").long_option("timeout").value_type(ValueType::u64).default_value("soon"))),
        "default 'soon' of 'timeout'");
    EXPECT_DEATH(std::move(Command("vant").group("Cli", {"nothing"})).match({"vant"}),
                 "group 'Cli' of 'vant' names 'nothing'");
}

// Matching a small definition of its own; the layer corrects CLI11 the same way for any command.
class SmallDefinition : public testing::Test {
  protected:
    static Expected<Matches, Error> match(std::vector<std::string> argv) {
        Command tool("tool");
        tool.help_when_empty();
        Command count("count");
        count
            .argument(
                std::move(Argument("limit").value_name("LIMIT").required(true).value_type(ValueType::u32)))
            .argument(std::move(Argument("words").value_name("WORDS").one_or_more()))
            .hidden_alias("tally");
        tool.subcommand(std::move(count));
        return std::move(tool).match(std::move(argv));
    }
};

TEST_F(SmallDefinition, ListWithoutTrailingValuesStillTakesOptionsAsOptions) {
    auto matches = match({"tool", "tally", "7", "one", "[two,three]"});
    ASSERT_TRUE(matches.has_value()) << matches.error().message();
    auto count = matches->take_subcommand();
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(count->name, "count");
    EXPECT_EQ(count->matches.take_one<std::uint32_t>("limit"), 7u);
    EXPECT_EQ(count->matches.take_all<std::string>("words"),
              (std::vector<std::string>{"one", "[two,three]"}));

    const auto option = match({"tool", "count", "7", "one", "--two"});
    ASSERT_FALSE(option.has_value());
    EXPECT_EQ(option.error().kind(), ErrorKind::unknown_argument);
}

TEST_F(SmallDefinition, RequestsAndFaultsAreErrorsOfTheirKind) {
    EXPECT_EQ(match({"tool"}).error().kind(), ErrorKind::display_help);
    EXPECT_EQ(match({}).error().kind(), ErrorKind::display_help);
    const auto help = match({"tool", "help", "tally"});
    EXPECT_EQ(help.error().kind(), ErrorKind::display_help);
    EXPECT_TRUE(help.error().rendered().find("Usage: tool count [OPTIONS] LIMIT [WORDS...]") !=
                std::string::npos)
        << help.error().rendered();
    EXPECT_EQ(match({"tool", "count", "4294967296"}).error().message(),
              "invalid value '4294967296' for LIMIT: expected a decimal number from 0 to 4294967295");
}

} // namespace
} // namespace vant::cli::parser
