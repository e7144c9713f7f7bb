/*
 * Checks option parsing through the whole harness and through parse_options directly. Every
 * malformed command line or environment value must end with status 101, a complaint on the error
 * stream and nothing on the output stream. Other tests cover help, the command line taking
 * precedence over the environment, and `-q` choosing the terse format.
 */
#include "common/case_name.hpp"
#include "harness/options.hpp"
#include "harness_run.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vant::harness {
namespace {

using testing_support::run_harness_with;

// A single passing test, so any text on the output stream would show that something was run or
// listed.
const std::vector<TestCase> one_test = {testing_support::record("only", testing_support::passes)};

// `complaint` is a part of the expected error text, not all of it. `environment` feeds the lookup
// that run_harness_with builds.
struct MalformedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string complaint;
};

// Failing instances print as their expected complaint.
void PrintTo(const MalformedCase& malformed, std::ostream* out) {
    *out << malformed.complaint;
}

class MalformedCommandLine : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCommandLine, EndsWithAMessageAndStatus101) {
    const MalformedCase& malformed = GetParam();
    const auto run = run_harness_with(one_test, malformed.arguments, malformed.environment);
    EXPECT_EQ(run.status, 101);
    EXPECT_NE(run.err.find(malformed.complaint), std::string::npos) << run.err;
    // A bad option must stop the harness before it runs or lists the one test.
    EXPECT_EQ(run.out, "") << "nothing may run or be listed";
}

// "+4" is rejected, so a sign is not part of a valid number. 18446744073709551616 is 2^64, one
// more than the largest 64-bit unsigned value, and only the start of that complaint is pinned.
// "100,50" puts the first threshold above the second, and "100" gives one value where two are
// needed. Both threshold cases also pass --report-time.
INSTANTIATE_TEST_SUITE_P(
    Harness, MalformedCommandLine,
    testing::Values(
        MalformedCase{"unknown_long_option", {"--frobnicate"}, {}, "unrecognized option '--frobnicate'"},
        MalformedCase{"unknown_short_option", {"-x"}, {}, "unrecognized option '-x'"},
        MalformedCase{
            "threads_without_value", {"--test-threads"}, {}, "option '--test-threads' needs a value"},
        MalformedCase{"zero_threads",
                      {"--test-threads", "0"},
                      {},
                      "--test-threads must be a number greater than 0, not '0'"},
        MalformedCase{"signed_threads",
                      {"--test-threads=+4"},
                      {},
                      "--test-threads must be a number greater than 0, not '+4'"},
        MalformedCase{"unknown_format",
                      {"--format", "xml"},
                      {},
                      "--format must be pretty, terse, json or junit, not 'xml'"},
        MalformedCase{"unknown_color",
                      {"--color=sometimes"},
                      {},
                      "--color must be auto, always or never, not 'sometimes'"},
        MalformedCase{
            "negative_seed", {"--shuffle-seed", "-1"}, {}, "--shuffle-seed must be a number, not '-1'"},
        MalformedCase{"seed_out_of_range",
                      {"--shuffle-seed", "18446744073709551616"},
                      {},
                      "--shuffle-seed must be a number"},
        MalformedCase{"flag_with_value", {"--exact=yes"}, {}, "option '--exact' takes no value"},
        MalformedCase{"ignored_and_include_ignored",
                      {"--ignored", "--include-ignored"},
                      {},
                      "--ignored and --include-ignored cannot be used together"},
        MalformedCase{"threads_from_environment",
                      {},
                      {{"SUITE_TEST_THREADS", "many"}},
                      "SUITE_TEST_THREADS must be a number greater than 0"},
        MalformedCase{"seed_from_environment",
                      {},
                      {{"SUITE_TEST_SHUFFLE_SEED", "x"}},
                      "SUITE_TEST_SHUFFLE_SEED must be a number, not 'x'"},
        MalformedCase{"unit_thresholds_reversed",
                      {"--report-time"},
                      {{"SUITE_TEST_TIME_UNIT", "100,50"}},
                      "SUITE_TEST_TIME_UNIT must be"},
        MalformedCase{"doctest_thresholds_incomplete",
                      {"--report-time"},
                      {{"SUITE_TEST_TIME_DOCTEST", "100"}},
                      "SUITE_TEST_TIME_DOCTEST must be"}),
    vant::testing_support::CaseName{});

TEST(CommandLine, HelpShowsUsageAndSucceeds) {
    // --help takes effect even with --list present: usage goes to the output stream and the status
    // is 0.
    const auto run = run_harness_with(one_test, {"--list", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.starts_with("Usage: tests [OPTIONS] [FILTERS...]")) << run.out;
    // The help text names the environment variables as well as the options.
    EXPECT_NE(run.out.find("SUITE_TEST_THREADS"), std::string::npos);
}

TEST(CommandLine, CommandLineWinsOverEnvironment) {
    const auto no_environment = [](std::string_view) { return std::optional<std::string>(); };
    const std::map<std::string, std::string> set = {{"SUITE_TEST_THREADS", "3"},
                                                    {"SUITE_TEST_NOCAPTURE", "1"},
                                                    {"SUITE_TEST_SHUFFLE_SEED", "9"},
                                                    {"SUITE_TEST_TIME_UNIT", "1,2"}};
    const Environment environment = [&](std::string_view name) -> std::optional<std::string> {
        const auto found = set.find(std::string(name));
        return found == set.end() ? std::nullopt : std::optional<std::string>(found->second);
    };

    const std::vector<std::string> report_time = {"--report-time"};
    // Only --report-time comes from the command line, so every other value here is read from
    // `set`.
    auto from_environment = parse_options(report_time, environment);
    ASSERT_TRUE(from_environment.has_value()) << from_environment.error();
    EXPECT_EQ(from_environment->test_threads, 3U);
    EXPECT_TRUE(from_environment->nocapture);
    // A seed from the environment turns shuffling on even though --shuffle was never given.
    EXPECT_TRUE(from_environment->shuffle);
    EXPECT_EQ(from_environment->shuffle_seed, 9U);
    ASSERT_TRUE(from_environment->report_time.has_value());
    // "1,2" becomes the unit test warn and critical thresholds, in that order.
    EXPECT_EQ(from_environment->report_time->unit.warn.count(), 1);
    EXPECT_EQ(from_environment->report_time->unit.critical.count(), 2);
    // Only the unit variable is set, so the integration critical threshold keeps its default count
    // of 1000.
    EXPECT_EQ(from_environment->report_time->integration.critical.count(), 1000);

    const std::vector<std::string> explicit_line = {"--test-threads", "5", "--shuffle-seed=4"};
    // The command line's 5 threads and seed 4 replace the environment's 3 and 9.
    auto from_line = parse_options(explicit_line, environment);
    ASSERT_TRUE(from_line.has_value()) << from_line.error();
    EXPECT_EQ(from_line->test_threads, 5U);
    EXPECT_EQ(from_line->shuffle_seed, 4U);

    auto defaults = parse_options({}, no_environment);
    ASSERT_TRUE(defaults.has_value());
    // With no options and no environment the thread count is left unset rather than given a
    // number.
    EXPECT_FALSE(defaults->test_threads.has_value());
    EXPECT_FALSE(defaults->nocapture);
    EXPECT_FALSE(defaults->shuffle);
    EXPECT_FALSE(defaults->report_time.has_value());
}

TEST(CommandLine, QuietMeansTerseUnlessAFormatIsGiven) {
    const auto no_environment = [](std::string_view) { return std::optional<std::string>(); };
    const std::vector<std::string> quiet = {"-q"};
    const std::vector<std::string> quiet_json = {"-q", "--format", "json"};
    EXPECT_EQ(parse_options(quiet, no_environment)->format, Format::terse);
    // With `-q` before `--format json`, the explicit format still wins.
    EXPECT_EQ(parse_options(quiet_json, no_environment)->format, Format::json);
}

} // namespace
} // namespace vant::harness
