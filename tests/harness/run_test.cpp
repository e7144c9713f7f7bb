/*
 * Runs the harness in-process over made-up tests and checks its report. The tests cover how
 * failures, exceptions and ignored tests are shown, the file and line a failed check points to,
 * and how filters, skips, shuffle seeds and thread counts change what runs and in what order.
 * Other tests cover the listing, JSON, terse and coloured formats, time thresholds per test kind,
 * and what happens when the report cannot be written. The last suite judges tests that are
 * expected to fail.
 */
#include "common/case_name.hpp"
#include "harness/assertions.hpp"
#include "harness/output.hpp"
#include "harness_run.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vant::harness {
namespace {

using testing_support::ignored_record;
using testing_support::passes;
using testing_support::record;
using testing_support::reported_names;
using testing_support::run_harness_with;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A passing test that prints, so the report shows whether a pass's output is kept back.
Verdict passes_quietly() {
    println("printed by a passing test");
    return Done{};
}

// The line printed before the stop appears in the failure section ahead of the stop message.
Verdict stops_with_message() {
    println("printed before the stop");
    stop("expected 1, got 2");
}

// A std::exception's what() text becomes part of the failure message.
Verdict throws_runtime_error() {
    throw std::runtime_error("disk full");
}

Verdict throws_unknown() {
    // A thrown int is reported as an exception of unknown type.
    throw 7;
}

// The names are in alphabetical order, so list order and sorted order match. Index 3 is d_passes.
const std::vector<TestCase> mixed_tests = {
    record("a_passes", passes_quietly),         record("b_stops", stops_with_message),
    record("c_throws", throws_runtime_error),   record("d_passes", passes),
    record("e_throws_unknown", throws_unknown), ignored_record("f_ignored", "not today", passes),
};

TEST(Run, OneFailureLeavesTheOthersRunningAndEndsWith101) {
    // With three threads the report order can vary, so the names are sorted before they are
    // compared.
    const auto run = run_harness_with(mixed_tests, {"--test-threads", "3"});

    EXPECT_EQ(run.status, 101);
    // Failures go into the report on the output stream; the error stream stays empty.
    EXPECT_EQ(run.err, "");
    auto names = reported_names(run.out);
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a_passes", "b_stops", "c_throws", "d_passes",
                                               "e_throws_unknown", "f_ignored"}));
    EXPECT_TRUE(contains(run.out, "test a_passes ... ok\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "test b_stops ... FAILED\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "test d_passes ... ok\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "test f_ignored ... ignored, not today\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "---- b_stops stdout ----\nprinted before the stop\nexpected 1, got 2\n"))
        << run.out;
    EXPECT_TRUE(contains(run.out, "---- c_throws stdout ----\nthe test ended with an exception: disk full\n"))
        << run.out;
    EXPECT_TRUE(contains(run.out, "the test ended with an exception of unknown type")) << run.out;
    EXPECT_TRUE(contains(run.out, "\nfailures:\n    b_stops\n    c_throws\n    e_throws_unknown\n"))
        << run.out;
    // 2 passed is a and d, 3 failed is b, c and e, and 1 ignored is f.
    EXPECT_TRUE(contains(
        run.out,
        "test result: FAILED. 2 passed; 3 failed; 1 ignored; 0 measured; 0 filtered out; finished in "))
        << run.out;
    EXPECT_FALSE(contains(run.out, "printed by a passing test")) << "a pass keeps its output to itself";
}

// Each of these stops through a different assertion, written exactly as its `call` string in the
// table below, so line_of can find it.
Verdict stops_in_check() {
    check(false, "stopped by {}", "check");
    return Done{};
}

Verdict stops_in_check_eq() {
    check_eq(7, 1);
    return Done{};
}

Verdict stops_in_check_eq_with_message() {
    check_eq(8, 2, "stopped by check_eq");
    return Done{};
}

Verdict stops_in_check_ne() {
    check_ne(9, 9, "stopped by check_ne");
    return Done{};
}

Verdict stops_in_require() {
    require(Expected<int, std::string>(Unexpected<std::string>("gone")));
    return Done{};
}

Verdict stops_in_require_with_message() {
    require(Expected<int, std::string>(Unexpected<std::string>("gone")), "stopped by require");
    return Done{};
}

Verdict stops_directly() {
    stop("stopped by stop");
}

// The number of the line of this file that is `statement`, indented once, which must occur once.
std::string line_of(const std::string& statement) {
    // The source is read at run time from __FILE__, so the file must still exist at that path. If
    // it does not, `found` stays empty and the EXPECT_NE below fails.
    std::ifstream source(__FILE__);
    std::string found;
    int number = 0;
    for (std::string line; std::getline(source, line);) {
        ++number;
        // A match needs the whole line to equal four spaces plus `statement`. The table below
        // holds the same text in quotes, so it never matches.
        if (line == fmt::format("    {}", statement)) {
            EXPECT_EQ(found, "") << statement << " occurs more than once";
            // Line numbers count from 1, as in the `at FILE:LINE` the harness reports.
            found = std::to_string(number);
        }
    }
    EXPECT_NE(found, "") << statement;
    return found;
}

TEST(Run, AFailureNamesTheFileAndLineOfItsCheck) {
    const struct {
        const char* name;
        TestFunction function;
        std::string call;
        // The last line of the failure message, which comes right before "  at FILE:LINE". For
        // example, check_eq(7, 1) ends with " right: 1".
        std::string message_end;
    } cases[] = {
        {"check", stops_in_check, R"(check(false, "stopped by {}", "check");)", "stopped by check"},
        {"check_eq", stops_in_check_eq, "check_eq(7, 1);", " right: 1"},
        {"check_eq_message", stops_in_check_eq_with_message, R"(check_eq(8, 2, "stopped by check_eq");)",
         " right: 2"},
        {"check_ne", stops_in_check_ne, R"(check_ne(9, 9, "stopped by check_ne");)", " right: 9"},
        {"require", stops_in_require,
         R"(require(Expected<int, std::string>(Unexpected<std::string>("gone")));)",
         "required step failed: gone"},
        {"require_message", stops_in_require_with_message,
         R"(require(Expected<int, std::string>(Unexpected<std::string>("gone")), "stopped by require");)",
         "stopped by require: gone"},
        {"stop", stops_directly, R"(stop("stopped by stop");)", "stopped by stop"},
    };
    std::vector<TestCase> tests;
    for (const auto& c : cases) {
        tests.push_back(record(c.name, c.function));
    }

    const auto run = run_harness_with(tests, {});

    for (const auto& c : cases) {
        EXPECT_TRUE(
            contains(run.out, fmt::format("{}\n  at {}:{}\n", c.message_end, __FILE__, line_of(c.call))))
            << c.name << "\n"
            << run.out;
    }
}

TEST(Run, PassingRunSucceedsAndFilteredTestsAreCounted) {
    // "_passes" matches a_passes and d_passes, and the other four tests count as filtered out.
    const auto run = run_harness_with(mixed_tests, {"_passes"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.out, "\nrunning 2 tests\n")) << run.out;
    EXPECT_TRUE(
        contains(run.out, "test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 4 filtered out;"))
        << run.out;
}

TEST(Run, ShowOutputShowsWhatPassingTestsPrinted) {
    // The filter leaves only a_passes, whose printed line then shows under "successes:".
    const auto run = run_harness_with(mixed_tests, {"--show-output", "a_passes"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(contains(run.out, "\nsuccesses:\n\n---- a_passes stdout ----\nprinted by a passing test\n"))
        << run.out;
}

TEST(Run, OneThreadReportsInListOrder) {
    // With one thread, tests are reported in the order they were given.
    const auto run = run_harness_with(mixed_tests, {"--test-threads", "1"});
    EXPECT_EQ(reported_names(run.out),
              (std::vector<std::string>{"a_passes", "b_stops", "c_throws", "d_passes", "e_throws_unknown",
                                        "f_ignored"}));
}

TEST(Run, TheShownSeedReproducesTheShuffledOrder) {
    const auto first = run_harness_with(mixed_tests, {"--shuffle", "--test-threads", "1"});
    const std::string marker = "(shuffle seed: ";
    const std::size_t at = first.out.find(marker);
    ASSERT_NE(at, std::string::npos) << first.out;
    // The length is the position of ')' less the start of the digits. For example, a marker at 10
    // with size 15 and ')' at 30 gives 5 digits.
    const std::string seed =
        first.out.substr(at + marker.size(), first.out.find(')', at) - at - marker.size());

    const auto again = run_harness_with(mixed_tests, {"--test-threads=1", "--shuffle-seed", seed});
    // The environment run also sets one thread, since more threads could report the same shuffled
    // order differently.
    const auto from_environment =
        run_harness_with(mixed_tests, {}, {{"SUITE_TEST_SHUFFLE_SEED", seed}, {"SUITE_TEST_THREADS", "1"}});

    EXPECT_EQ(reported_names(again.out), reported_names(first.out));
    EXPECT_EQ(reported_names(from_environment.out), reported_names(first.out));
    // A run given an explicit seed prints that seed back in the same form.
    EXPECT_TRUE(contains(again.out, marker + seed + ")")) << again.out;
}

TEST(Listing, ShowsTheSelectedNamesInListOrder) {
    // --skip drops both tests whose names contain "throws". The ignored test is still listed.
    const auto listed = run_harness_with(mixed_tests, {"--list", "--skip", "throws"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out,
              "a_passes: test\nb_stops: test\nd_passes: test\nf_ignored: test\n\n4 tests, 0 benchmarks\n");
    // With -q the listing drops its blank line and count, and --exact selects only the exact name.
    EXPECT_EQ(run_harness_with(mixed_tests, {"--list", "-q", "--exact", "d_passes"}).out, "d_passes: test\n");
}

TEST(Listing, JsonGivesEachTestsPlaceInOrder) {
    std::vector<TestCase> tests = {ignored_record("slow", "takes an hour", passes)};
    // The position fields are set by hand, and the JSON listing copies them into start_line,
    // start_col, end_line and end_col.
    tests[0].start_line = 12;
    tests[0].start_column = 4;
    tests[0].end_line = 12;
    tests[0].end_column = 8;

    const auto listed = run_harness_with(tests, {"--list", "--format", "json"});

    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, R"({"type":"suite","event":"discovery"}
{"type":"test","event":"discovered","name":"slow","ignore":true,"ignore_message":"takes an hour","source_path":"tests/harness/made_up.cpp","start_line":12,"start_col":4,"end_line":12,"end_col":8}
{"type":"suite","event":"completed","tests":1,"benchmarks":0,"total":1,"ignored":1}
)");
}

TEST(Report, JsonRunIsOneEventPerLine) {
    const auto run = run_harness_with(mixed_tests, {"--format=json", "--skip", "throws"});
    EXPECT_EQ(run.status, 101);

    std::vector<nlohmann::json> events;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    // Skipping "throws" leaves 4 tests: two suite events plus two events for each test make 10.
    ASSERT_EQ(events.size(), 2U + 2 * 4);
    EXPECT_EQ(events.front(), nlohmann::json::parse(R"({"type":"suite","event":"started","test_count":4})"));
    // The projection maps each failed event to its name and every other event to null JSON, so the
    // search finds b_stops's failure event.
    const auto failed = std::ranges::find(events, nlohmann::json("b_stops"), [](const nlohmann::json& event) {
        return event["event"] == "failed" ? event["name"] : nlohmann::json();
    });
    ASSERT_NE(failed, events.end());
    EXPECT_TRUE((*failed)["message"].get<std::string>().starts_with("expected 1, got 2\n  at ")) << *failed;
    EXPECT_EQ((*failed)["stdout"], "printed before the stop\n");
    const nlohmann::json& last = events.back();
    EXPECT_EQ(last["event"], "failed");
    EXPECT_EQ(last["passed"], 2);
    EXPECT_EQ(last["failed"], 1);
    EXPECT_EQ(last["ignored"], 1);
    // The last event's counts leave out the two skipped tests and list them as filtered out.
    EXPECT_EQ(last["filtered_out"], 2);
}

TEST(Report, TerseGivesACharacterPerTest) {
    const auto run = run_harness_with(mixed_tests, {"-q", "--test-threads", "1", "--color", "never"});
    // One character per test in list order: `.` for a pass, `F` for a failure and `i` for an
    // ignored test, followed by the count.
    EXPECT_TRUE(contains(run.out, "\nrunning 6 tests\n.FF.Fi 6/6\n")) << run.out;
}

TEST(Report, ColourOnlyWhenAsked) {
    const auto always = run_harness_with(mixed_tests, {"--color", "always", "d_passes"});
    const auto never = run_harness_with(mixed_tests, {"--color", "never", "d_passes"});
    // ANSI escapes: 32 is green and 0 resets.
    EXPECT_TRUE(contains(always.out, "test d_passes ... \x1b[32mok\x1b[0m\n")) << always.out;
    EXPECT_FALSE(contains(never.out, "\x1b[")) << never.out;
}

TEST(Report, TimeThresholdsFollowTheTestKind) {
    std::vector<TestCase> tests = {record("integration_test", passes), record("unit_test", passes)};
    // Only the second test is made a unit test; the first keeps the default kind.
    tests[1].kind = TestKind::unit;

    const auto run = run_harness_with(tests, {"--report-time", "--color=always", "--test-threads=1"},
                                      {{"SUITE_TEST_TIME_UNIT", "0,0"}});

    // Every duration reaches a zero threshold; an integration test stays far below its default 500 ms.
    EXPECT_TRUE(contains(run.out, "test unit_test ... \x1b[32mok\x1b[0m \x1b[31m<0.")) << run.out;
    EXPECT_TRUE(contains(run.out, "test integration_test ... \x1b[32mok\x1b[0m <0.")) << run.out;
}

TEST(Report, AReportThatCannotBeWrittenFails) {
    std::vector<const TestCase*> list = {&mixed_tests[3]};
    std::ostringstream out;
    std::ostringstream err;
    // With badbit set, every write to the report fails from the very first one.
    out.setstate(std::ios::badbit);
    const std::vector<std::string> arguments = {"tests"};

    const int status = run_harness(
        list, arguments, [](std::string_view) { return std::nullopt; }, Console{out, err});

    EXPECT_EQ(status, 101);
    // The failure is told once, on the error stream.
    EXPECT_EQ(err.str(), "error: the report could not be written\n");
}

// A report whose reader goes away once it has the run's first line, as `head -n 2` does.
class ReaderThatLeaves : public std::streambuf {
  protected:
    // Once a chunk containing "running" has been accepted, every later write returns 0, which the
    // ostream takes as a failure, as when a pipe's reader has exited.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (gone_) {
            return 0;
        }
        taken_.append(text, static_cast<std::size_t>(count));
        gone_ = taken_.find("running") != std::string::npos;
        return count;
    }
    // This streambuf has no put buffer, so single characters arrive here and go through the same
    // check as longer writes.
    int_type overflow(int_type c) override {
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

  private:
    std::string taken_;
    bool gone_ = false;
};

// Reset at the start of the test that reads it.
int tests_run = 0;

Verdict counts_its_run() {
    ++tests_run;
    return Done{};
}

// The run's outcome is fixed once its report fails: whoever runs the harness hears of it at once, and
// once, to end the run; a run that goes on all the same still fails.
TEST(Report, AReportWhoseReaderLeavesIsLostAtOnceAndOnce) {
    const std::vector<TestCase> tests = {record("a", counts_its_run), record("b", counts_its_run),
                                         record("c", counts_its_run)};
    const std::vector<const TestCase*> list = {&tests[0], &tests[1], &tests[2]};
    // One thread runs the tests one after another, so the count seen at the loss is meaningful.
    const std::vector<std::string> arguments = {"tests", "--test-threads=1"};
    ReaderThatLeaves reader;
    std::ostream out(&reader);
    std::ostringstream err;
    int losses = 0;
    int run_when_lost = -1;
    tests_run = 0;
    // The fourth Console member is called when the report is lost. It counts the calls and records
    // how many tests had run at that moment.
    const Console console{out, err, false, [&] {
                              ++losses;
                              run_when_lost = tests_run;
                          }};

    const int status = run_harness(
        list, arguments, [](std::string_view) { return std::nullopt; }, console);

    EXPECT_EQ(status, 101);
    EXPECT_EQ(losses, 1);
    // 0 means the loss was told right after the "running" line, before any test ran.
    EXPECT_EQ(run_when_lost, 0) << "the loss was told only once some tests had run";
    // All three tests still run after the loss, and the status is still 101.
    EXPECT_EQ(tests_run, 3);
    EXPECT_EQ(err.str(), "error: the report could not be written\n");
}

struct ExpectationCase {
    const char* name;
    // Set as the test's expected_failure: any failure, or a failure whose message contains the
    // given text.
    ExpectedFailure expected;
    TestFunction function;
    bool passes;
    std::string message;
};

void PrintTo(const ExpectationCase& expectation, std::ostream* out) {
    *out << expectation.message;
}

class ExpectedFailures : public testing::TestWithParam<ExpectationCase> {};

TEST_P(ExpectedFailures, AreJudgedByTheirMessage) {
    const ExpectationCase& expectation = GetParam();
    std::vector<TestCase> tests = {record("expectation", expectation.function)};
    tests[0].expected_failure = expectation.expected;

    const auto run = run_harness_with(tests, {});

    EXPECT_EQ(run.status, expectation.passes ? 0 : 101) << run.out;
    EXPECT_TRUE(contains(run.out, expectation.message)) << run.out;
}

// "got 2" appears in "expected 1, got 2", but "got 3" does not. The missing-text case quotes the
// actual failure with its line end escaped as \n. A test that passes when a failure was expected
// fails the run.
INSTANTIATE_TEST_SUITE_P(
    Run, ExpectedFailures,
    testing::Values(ExpectationCase{"any_failure_expected",
                                    {ExpectedFailure::Kind::any, ""},
                                    stops_with_message,
                                    true,
                                    "test expectation ... ok"},
                    ExpectationCase{"expected_text_found",
                                    {ExpectedFailure::Kind::containing, "got 2"},
                                    stops_with_message,
                                    true,
                                    "... ok"},
                    ExpectationCase{
                        "expected_text_missing",
                        {ExpectedFailure::Kind::containing, "got 3"},
                        stops_with_message,
                        false,
                        "the failure lacks the expected text\n  failure: \"expected 1, got 2\\n  at "},
                    ExpectationCase{"expected_failure_passes",
                                    {ExpectedFailure::Kind::any, ""},
                                    passes,
                                    false,
                                    "the test passed although it was expected to fail"}),
    vant::testing_support::CaseName{});

} // namespace
} // namespace vant::harness
