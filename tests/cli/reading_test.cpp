// Reading on matches built by hand, such as matching the definition never produces: the three
// reading errors, and what reading makes of absent values.

#include "cli/debug_rendering.hpp"
#include "cli/definition.hpp"
#include "cli/parser/matching.hpp"
#include "cli/reading.hpp"

#include <gtest/gtest.h>

namespace vant::cli {
namespace {

using parser::Matches;
using parser::ValueType;

// Builds top-level matches that hold nothing but the named sub-command, with empty matches of its
// own unless some are given.
Matches with_subcommand(std::string name, Matches matches = {}) {
    Matches top;
    top.subcommand(std::move(name), std::move(matches));
    return top;
}

// read_top_level succeeds with no command both when there is no sub-command, as the empty name
// stands for here, and when the name is unknown: "help", "deliver" or the wrongly cased "Whoami".
TEST(Reading, TopLevelWithoutAKnownSubcommandHasNoCommand) {
    for (const char* name : {"", "help", "deliver", "Whoami"}) {
        SCOPED_TRACE(name);
        Matches matches = *name == '\0' ? Matches{} : with_subcommand(name);
        const auto cli = read_top_level(matches);
        ASSERT_TRUE(cli.has_value()) << cli.error().message();
        EXPECT_EQ(debug::to_string(cli->command), "None");
    }
}

// Matching is exact and case-sensitive, and "help", which the parser offers, is not a known
// sub-command here.
TEST(Reading, KnownSubcommandsAreTheExactNamesOfCommands) {
    EXPECT_TRUE(is_known_subcommand("_echo-commune"));
    EXPECT_TRUE(is_known_subcommand("setup"));
    EXPECT_TRUE(is_known_subcommand("live"));
    for (const char* name : {"deliver", "ask", "help", "Whoami", "start", ""}) {
        EXPECT_FALSE(is_known_subcommand(name)) << name;
    }
}

// read_subcommand, unlike read_top_level, fails when the sub-command is missing or unknown, each
// with its own error kind.
TEST(Reading, SubcommandErrors) {
    Matches none;
    const auto missing = read_subcommand(none);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind(), ErrorKind::missing_subcommand);
    EXPECT_EQ(missing.error().message(), "a subcommand is required but one was not provided");

    Matches unknown = with_subcommand("Whoami");
    const auto unrecognized = read_subcommand(unknown);
    ASSERT_FALSE(unrecognized.has_value());
    EXPECT_EQ(unrecognized.error().kind(), ErrorKind::invalid_subcommand);
    EXPECT_EQ(unrecognized.error().message(), "the subcommand 'Whoami' wasn't recognized");
    // A control character in the name is escaped in the message, a newline as \n, so the quoted
    // name cannot break the line.
    Matches control = with_subcommand("who\nami");
    EXPECT_EQ(read_subcommand(control).error().message(), "the subcommand 'who\\nami' wasn't recognized")
        << "a name is quoted on one line";

    // The error of the nested reader comes through `live` unchanged.
    Matches live_alone = with_subcommand("live");
    // "live" has nothing below it, so its own reader fails, and that failure is what
    // read_subcommand returns.
    const auto nested = read_subcommand(live_alone);
    ASSERT_FALSE(nested.has_value());
    EXPECT_EQ(nested.error().kind(), ErrorKind::missing_subcommand);
    EXPECT_EQ(nested.error().message(), "a subcommand is required but one was not provided");
}

// "force" is declared but holds no value, so reading fails on it with missing_required_argument
// and never asks for the fields after it.
TEST(Reading, FirstMissingFieldEndsReading) {
    // `forward_to_self` and the later fields are not even declared: reading them would stop the program.
    Matches echo;
    echo.declare("force", ValueType::flag);
    Matches matches = with_subcommand("_echo-commune", std::move(echo));
    const auto command = read_subcommand(matches);
    ASSERT_FALSE(command.has_value());
    EXPECT_EQ(command.error().kind(), ErrorKind::missing_required_argument);
    EXPECT_EQ(command.error().message(), "the following required argument was not provided: force");
}

// Of "new-alarm", the path "message_file" is declared without a value and reads as None; the list
// "message" reads as empty.
TEST(Reading, OptionalAndListFieldsReadAbsentValuesAsNothing) {
    Matches alarm;
    alarm.add("self_id", std::string("a"))
        .add("time_spec", std::string("b"))
        .declare("message_file", ValueType::path)
        .declare("message", ValueType::text);
    Matches matches = with_subcommand("new-alarm", std::move(alarm));
    const auto cli = read_top_level(matches);
    ASSERT_TRUE(cli.has_value()) << cli.error().message();
    EXPECT_EQ(debug::to_string(cli->command),
              R"(Some(NewAlarm { self_id: "a", time_spec: "b", message_file: None, message: [] }))");
}

// collect_values keeps the order of adding, not sorted order, and removes the values, so a second
// call returns an empty list.
TEST(Reading, ListValuesKeepTheirOrder) {
    Matches amend;
    amend.add("self_id", std::string("a"))
        .add("message", std::string("three"))
        .add("message", std::string("one"))
        .add("message", std::string("two"));
    EXPECT_EQ(collect_values(amend, "message"), (std::vector<std::string>{"three", "one", "two"}));
    EXPECT_EQ(collect_values(amend, "message"), std::vector<std::string>{}) << "values are taken once";
}

// render_error keeps the kind and the message of the error and adds the top-level usage line and a
// pointer to --help around it.
TEST(Reading, ErrorsRerenderedShowTheTopLevelUsage) {
    const Error error = missing_argument_error("id");
    const Error rendered = parser::render_error(cli_definition, error);
    EXPECT_EQ(rendered.kind(), ErrorKind::missing_required_argument);
    EXPECT_EQ(rendered.message(), "the following required argument was not provided: id");
    EXPECT_EQ(rendered.rendered(), "error: the following required argument was not provided: id\n"
                                   "\n"
                                   "Usage: vant [OPTIONS] [SUBCOMMAND]\n"
                                   "\n"
                                   "For more information, run with --help.\n");
}

} // namespace
} // namespace vant::cli
