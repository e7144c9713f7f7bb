#pragma once

// Which tests a run takes up, and in which order: the list filtered by the command line, in list
// order, or shuffled by a seed.

#include "harness/options.hpp"
#include "harness/test_case.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vant::harness {

struct PlannedTest {
    const TestCase* test;
    bool ignored; // reported as ignored instead of being run
};

struct Selection {
    std::vector<PlannedTest> tests;
    std::size_t filtered_out = 0;
};

Selection select_tests(std::span<const TestCase* const> tests, const Options& options);

// The same seed always gives the same order of the same tests, on every platform.
void shuffle_tests(std::vector<PlannedTest>& tests, std::uint64_t seed);

} // namespace vant::harness
