#pragma once

// Events in, text out: the runner and the listing tell a reporter what happens, and the reporter
// alone decides how it looks. One reporter per format.

#include "harness/options.hpp"
#include "harness/results.hpp"
#include "harness/test_case.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace vant::harness {

class Reporter {
  public:
    virtual ~Reporter() = default;

    virtual void list_started() = 0;
    virtual void list_test(const TestCase& test) = 0;
    virtual void list_finished(std::size_t listed, std::size_t ignored) = 0;

    virtual void run_started(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) = 0;
    virtual void test_started(const TestCase& test) = 0;
    // Once per test that is still running after `running_for`.
    virtual void test_running_long(const TestCase& test, std::chrono::seconds running_for) = 0;
    virtual void test_finished(const TestResult& result) = 0;
    virtual void run_finished(const RunSummary& summary) = 0;
};

struct ReportSettings {
    std::string suite_name = "tests"; // the program's name
    Format format = Format::pretty;
    bool color = false;
    bool quiet = false;
    bool show_output = false;
    bool one_test_at_a_time = false; // a test's line can then begin when it starts
    std::optional<TimeLimits> report_time;
};

std::unique_ptr<Reporter> make_reporter(const ReportSettings& settings, std::ostream& out);

} // namespace vant::harness
