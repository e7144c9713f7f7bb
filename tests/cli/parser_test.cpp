// The parser layer on definitions of its own: matches that hold typed values, the definition check,
// and matching a small definition.

#include "cli/parser/definition_check.hpp"
#include "cli/parser/matching.hpp"

#include <gtest/gtest.h>

namespace vant::cli::parser {
namespace {

// A value is removed when take_one returns it, so a second take of "period" is empty. "parent" is
// only declared, with no value, and take_all then gives nullopt, not an empty list.
TEST(Matches, ValuesAreTakenOnce) {
    Matches matches;
    matches.add("period", std::uint64_t{480}).declare("parent", ValueType::text);
    EXPECT_EQ(matches.take_one<std::uint64_t>("period"), std::uint64_t{480});
    EXPECT_EQ(matches.take_one<std::uint64_t>("period"), std::nullopt);
    EXPECT_EQ(matches.take_all<std::string>("parent"), std::nullopt);

    // The sub-command follows the same rule: subcommand_name only reads the name, take_subcommand
    // removes it, so the second take is empty.
    matches.subcommand("start", Matches{});
    EXPECT_EQ(matches.subcommand_name(), "start");
    EXPECT_EQ(matches.take_subcommand()->name, "start");
    EXPECT_FALSE(matches.take_subcommand().has_value());
}

// Asking for an id that was neither added nor declared, or asking with another C++ type than the
// stored one, aborts with a message naming the id. "gen" holds uint32_t, so asking for uint64_t is
// not widened but fatal.
TEST(MatchesDeathTest, AskingForAnUndeclaredIdOrTheWrongTypeStopsTheProgram) {
    Matches matches;
    matches.add("gen", std::uint32_t{30});
    EXPECT_DEATH(matches.take_one<std::string>("session_name"), "no argument 'session_name'");
    EXPECT_DEATH(matches.take_one<std::uint64_t>("gen"),
                 "argument 'gen' holds unsigned 32-bit integer values");
}

// Each definition contradicts itself once; the check names how.
constexpr Argument offline_without_all[] = {
    {.id = "offline", .long_option = "offline", .conflicts_with = "all"}};
// "message" takes the rest of the line, so any positional after it, here "late", could never
// receive a value.
constexpr Argument words_before_late[] = {{.id = "message", .one_or_more = true, .trailing_values = true},
                                          {.id = "late"}};
// An option with a long name cannot take one or more values; only positionals may hold lists.
constexpr Argument list_option[] = {{.id = "words", .long_option = "word", .one_or_more = true}};
// A flag takes no value, so a default of "true" contradicts it.
constexpr Argument flag_with_default[] = {
    {.id = "once", .type = ValueType::flag, .long_option = "once", .default_value = "true"}};
// The default text is checked against the declared type; "soon" is no u64.
constexpr Argument bad_default[] = {
    {.id = "timeout", .type = ValueType::u64, .long_option = "timeout", .default_value = "soon"}};
// Three ways to clash: the same id, the same long option "--to", and the same short option "-m",
// each under different ids for the last two.
constexpr Argument twice_by_id[] = {{.id = "id"}, {.id = "id", .long_option = "id"}};
constexpr Argument twice_by_long[] = {{.id = "to", .long_option = "to"},
                                      {.id = "target", .long_option = "to"}};
constexpr Argument twice_by_short[] = {{.id = "message", .short_option = 'm'},
                                       {.id = "mode", .short_option = 'm'}};
// "help" declares the long option "--help", which the parser reserves for the command itself.
constexpr Argument help_of_its_own[] = {{.id = "help", .type = ValueType::flag, .long_option = "help"}};
// The case below gives 'vant' a version, and with it the short option 'V' is reported as the
// parser's own.
constexpr Argument version_of_its_own[] = {{.id = "verbose", .type = ValueType::flag, .short_option = 'V'}};
// Paired below with a command whose group is "Setup": a group may not share its name with an
// argument's id.
constexpr Argument group_named[] = {{.id = "Setup"}};
constexpr Command leaf{.name = "leaf"};
// The hidden alias "leaf" of "ring" collides with the name of the command `leaf`, so an alias
// counts as a name in the duplicate check.
constexpr Command aliased{.name = "ring", .hidden_alias = "leaf"};
// A sub-command called "help" clashes with the one the parser adds.
constexpr Command named_help{.name = "help"};
constexpr Command twins[] = {leaf, leaf};
constexpr Command alias_twin[] = {leaf, aliased};
constexpr Command help_twin[] = {named_help};
// `twins` nested under "live": the check descends into sub-commands and names the inner parent,
// 'live', in its message.
constexpr Command deep_twins[] = {{.name = "live", .subcommands = twins}};

// Pairs a definition with the exact text find_defect must give for it.
struct DefectCase {
    Command command;
    const char* defect;
};

TEST(DefinitionCheck, NamesEveryContradiction) {
    const DefectCase cases[] = {
        {{.name = "list", .arguments = offline_without_all},
         "'offline' of 'list' conflicts with 'all', which is no other argument of it"},
        {{.name = "alarm", .arguments = words_before_late},
         "positional 'late' of 'alarm' follows one that takes the rest of the line"},
        {{.name = "tally", .arguments = list_option},
         "'words' of 'tally' takes one or more values, so it must be a positional"},
        {{.name = "poll", .arguments = flag_with_default},
         "flag 'once' of 'poll' must be an option without default or further values"},
        {{.name = "poll", .arguments = bad_default},
         "default 'soon' of 'timeout' of 'poll' is no value of its type"},
        {{.name = "setup", .arguments = twice_by_id}, "argument 'id' of 'setup' declared twice"},
        {{.name = "send", .arguments = twice_by_long}, "option '--to' of 'send' declared twice"},
        {{.name = "send", .arguments = twice_by_short}, "option '-m' of 'send' declared twice"},
        {{.name = "doctor", .arguments = help_of_its_own},
         "'help' of 'doctor' takes an option that the parser gives the command itself"},
        {{.name = "vant", .version = "1", .arguments = version_of_its_own},
         "'verbose' of 'vant' takes an option that the parser gives the command itself"},
        {{.name = "setup", .group = "Setup", .arguments = group_named},
         "group 'Setup' of 'setup' has the id of an argument"},
        {{.name = "live", .requires_subcommand = true}, "'live' requires a sub-command but has none"},
        {{.name = "vant", .subcommands = twins}, "sub-command 'leaf' of 'vant' declared twice"},
        {{.name = "vant", .subcommands = alias_twin}, "sub-command 'leaf' of 'vant' declared twice"},
        {{.name = "vant", .subcommands = help_twin},
         "sub-command 'help' of 'vant' is the one the parser gives it"},
        {{.name = "vant", .subcommands = deep_twins}, "sub-command 'leaf' of 'live' declared twice"},
    };
    // Each case holds exactly one contradiction, so the text compared is that one defect.
    for (const DefectCase& defective : cases) {
        EXPECT_EQ(find_defect(defective.command), defective.defect);
    }
    // Taken apart, the same pieces contradict nothing.
    constexpr Command sound[] = {leaf, {.name = "ring", .hidden_alias = "ask"}};
    // Being a static_assert, this runs find_defect at compile time; it finds nothing here because
    // the alias "ask" clashes with no name.
    static_assert(!find_defect(Command{.name = "vant", .version = "1", .subcommands = sound}));
}

// A small definition of its own: `tool count LIMIT [WORDS...]`, `count` also known as `tally`.
constexpr Argument count_arguments[] = {
    {.id = "limit", .value_name = "LIMIT", .type = ValueType::u32, .required = true},
    {.id = "words", .value_name = "WORDS", .one_or_more = true},
};
// "tally" is a hidden alias of "count"; matching reports the sub-command under its real name.
constexpr Command tool_subcommands[] = {
    {.name = "count", .hidden_alias = "tally", .arguments = count_arguments}};
// help_when_empty makes a run without any arguments a request for help.
constexpr Command tool{.name = "tool", .help_when_empty = true, .subcommands = tool_subcommands};
// The definition is checked while compiling, so the tests below run only on a definition without
// contradictions.
static_assert(!find_defect(tool));

// Wraps match so each test passes only argv; the other inputs stay the same for every test.
Expected<Matches, Error> match_tool(std::vector<std::string> argv) {
    return match(tool, std::move(argv), 80);
}

TEST(SmallDefinition, ListWithoutTrailingValuesStillTakesOptionsAsOptions) {
    // "7" fills LIMIT as a u32, and the rest goes to WORDS. "[two,three]" stays one word: a list
    // is never split on commas or brackets.
    auto matches = match_tool({"tool", "tally", "7", "one", "[two,three]"});
    ASSERT_TRUE(matches.has_value()) << matches.error().message();
    auto count = matches->take_subcommand();
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(count->name, "count");
    EXPECT_EQ(count->matches.take_one<std::uint32_t>("limit"), 7u);
    EXPECT_EQ(count->matches.take_all<std::string>("words"),
              (std::vector<std::string>{"one", "[two,three]"}));

    // Without trailing_values, "--two" after the words is still read as an option, and since none
    // is declared it is an unknown argument, not a word.
    const auto option = match_tool({"tool", "count", "7", "one", "--two"});
    ASSERT_FALSE(option.has_value());
    EXPECT_EQ(option.error().kind(), ErrorKind::unknown_argument);
}

TEST(SmallDefinition, RequestsAndFaultsAreErrorsOfTheirKind) {
    // Bare "tool" asks for help because of help_when_empty.
    EXPECT_EQ(match_tool({"tool"}).error().kind(), ErrorKind::display_help);
    // Even an argv without the program name gives help rather than a failure.
    EXPECT_EQ(match_tool({}).error().kind(), ErrorKind::display_help);
    // "help tally" resolves the alias and renders the usage of "count", with LIMIT and the
    // optional WORDS list.
    const auto help = match_tool({"tool", "help", "tally"});
    EXPECT_EQ(help.error().kind(), ErrorKind::display_help);
    EXPECT_TRUE(help.error().rendered().find("Usage: tool count [OPTIONS] LIMIT [WORDS...]") !=
                std::string::npos)
        << help.error().rendered();
    // 4294967296 is 2^32, one past the largest u32, so the error names the value, the value name
    // LIMIT and the full range.
    EXPECT_EQ(match_tool({"tool", "count", "4294967296"}).error().message(),
              "invalid value '4294967296' for LIMIT: expected a decimal number from 0 to 4294967295");
}

} // namespace
} // namespace vant::cli::parser
