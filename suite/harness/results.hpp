#pragma once

// What a run produces: one result per test as it finishes, and the summary at the end.

#include "harness/test_case.hpp"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace vant::harness {

enum class Outcome { passed, failed, ignored };

struct TestResult {
    const TestCase* test = nullptr;
    Outcome outcome = Outcome::passed;
    std::string message; // why it failed, or why it is ignored
    std::string output;  // what it printed while captured
    std::chrono::nanoseconds duration{};
};

struct Tally {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t ignored = 0;
    std::size_t measured = 0;
    std::size_t filtered_out = 0;
};

struct RunSummary {
    Tally tally;
    std::chrono::nanoseconds elapsed{};
    std::vector<TestResult> failures;  // sorted by name
    std::vector<TestResult> successes; // sorted by name

    bool passed() const { return tally.failed == 0; }
};

} // namespace vant::harness
