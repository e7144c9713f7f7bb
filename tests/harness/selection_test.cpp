/*
 * Checks how command-line options choose, mark and order tests. Each parameter case parses its
 * arguments with parse_options, runs select_tests over the five records in made_up_tests, and
 * compares two results: a one-line rendering of the selection and the count of tests dropped. The
 * shuffle test takes the same five records and calls shuffle_tests twice for each of twenty seeds.
 */
#include "common/case_name.hpp"
#include "harness/selection.hpp"
#include "harness_run.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace vant::harness {
namespace {

using testing_support::passes;

// The names are in sorted order, so the shuffle test can compare a sorted shuffle with this list
// as it stands; only gamma is ignored, with "slow" as its reason.
const std::vector<TestCase> made_up_tests = {
    testing_support::record("alpha", passes),       testing_support::record("alpha_beta", passes),
    testing_support::record("beta", passes),        testing_support::ignored_record("gamma", "slow", passes),
    testing_support::record("gamma_delta", passes),
};

// The selection as one line: names in order, ignored ones in brackets.
std::string describe(const Selection& selection) {
    std::string text;
    for (const PlannedTest& planned : selection.tests) {
        // A space goes only between names, so an empty selection renders as "" and the no-match
        // cases compare against it.
        text += text.empty() ? "" : " ";
        text += planned.ignored ? fmt::format("[{}]", planned.test->name) : std::string(planned.test->name);
    }
    return text;
}

// One parameter case: the arguments to parse, the expected rendering from describe, and how many
// of the five tests are dropped.
struct SelectionCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string selected;
    std::size_t filtered_out;
};

// GoogleTest prints a failing parameter through this overload, and it shows only the arguments.
void PrintTo(const SelectionCase& selection_case, std::ostream* out) {
    *out << "arguments:";
    for (const std::string& argument : selection_case.arguments) {
        *out << ' ' << argument;
    }
}

class Selecting : public testing::TestWithParam<SelectionCase> {};

TEST_P(Selecting, FiltersTheListInItsOrder) {
    const SelectionCase& selection_case = GetParam();
    // The callback returns no value for any name, so the outcome rests on the arguments alone.
    auto options = parse_options(selection_case.arguments, [](std::string_view) { return std::nullopt; });
    ASSERT_TRUE(options.has_value()) << options.error();
    // Pointers into made_up_tests stay valid because that vector is a namespace-level constant
    // that never changes.
    std::vector<const TestCase*> list;
    for (const TestCase& test : made_up_tests) {
        list.push_back(&test);
    }

    const Selection selection = select_tests(list, *options);

    EXPECT_EQ(describe(selection), selection_case.selected);
    // Every case's count is five minus the selected names: "two_filters" keeps alpha, alpha_beta
    // and gamma_delta by substring, so 2 are dropped.
    EXPECT_EQ(selection.filtered_out, selection_case.filtered_out);
}

// By default gamma is kept but bracketed. --ignored keeps only gamma, without brackets. --exact
// also narrows --skip: "exact_skip" drops only beta, 1 out. After "--", "--exact" becomes a filter
// that matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Harness, Selecting,
    testing::Values(
        SelectionCase{"everything", {}, "alpha alpha_beta beta [gamma] gamma_delta", 0},
        SelectionCase{"one_filter", {"alpha"}, "alpha alpha_beta", 3},
        SelectionCase{"two_filters", {"alpha", "delta"}, "alpha alpha_beta gamma_delta", 2},
        SelectionCase{"filter_matching_ignored", {"gamma"}, "[gamma] gamma_delta", 3},
        SelectionCase{"exact", {"--exact", "alpha"}, "alpha", 4},
        SelectionCase{"exact_no_match", {"--exact", "alph"}, "", 5},
        SelectionCase{"skip", {"--skip", "beta"}, "alpha [gamma] gamma_delta", 2},
        SelectionCase{"two_skips", {"--skip", "beta", "--skip=delta"}, "alpha [gamma]", 3},
        SelectionCase{"exact_skip", {"--exact", "--skip", "beta"}, "alpha alpha_beta [gamma] gamma_delta", 1},
        SelectionCase{"filter_and_skip", {"alpha", "--skip", "beta"}, "alpha", 4},
        SelectionCase{"ignored_only", {"--ignored"}, "gamma", 4},
        SelectionCase{"ignored_only_filtered", {"--ignored", "delta"}, "", 5},
        SelectionCase{"include_ignored", {"--include-ignored"}, "alpha alpha_beta beta gamma gamma_delta", 0},
        SelectionCase{"include_ignored_filtered", {"--include-ignored", "gamma"}, "gamma gamma_delta", 3},
        SelectionCase{"filter_after_double_dash", {"--", "--exact"}, "", 5}),
    vant::testing_support::CaseName{});

TEST(Shuffling, OneSeedGivesOneOrderOfTheSameTests) {
    std::vector<PlannedTest> listed;
    for (const TestCase& test : made_up_tests) {
        listed.push_back({&test, false});
    }
    const auto names = [](const std::vector<PlannedTest>& tests) {
        std::vector<std::string_view> result;
        for (const PlannedTest& planned : tests) {
            result.push_back(planned.test->name);
        }
        return result;
    };

    // Distinct orders are collected across seeds to show that the seed changes the result.
    std::set<std::vector<std::string_view>> orders;
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        std::vector<PlannedTest> first = listed;
        std::vector<PlannedTest> second = listed;
        shuffle_tests(first, seed);
        shuffle_tests(second, seed);
        // The same seed on two copies must give the same order.
        ASSERT_EQ(names(first), names(second)) << "seed " << seed;
        std::vector<std::string_view> sorted = names(first);
        std::ranges::sort(sorted);
        // Sorting undoes any shuffle, so this catches a test lost or duplicated; it works because
        // made_up_tests is already sorted.
        ASSERT_EQ(sorted, names(listed)) << "seed " << seed << " lost or doubled a test";
        orders.insert(names(first));
    }
    // Twenty seeds over five tests give many orders; a shuffle that ignored its seed would give one.
    EXPECT_GT(orders.size(), 10U);
}

} // namespace
} // namespace vant::harness
