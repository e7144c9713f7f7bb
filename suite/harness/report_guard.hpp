#pragma once

// The report counts only when all of it reached its reader. The guard pushes each part of it on at
// once and looks whether it got there: once it did not, the run's outcome is a failure whatever its
// tests still do, so the guard says so, once, and calls the console's `report_lost`.

#include "harness/entry.hpp"
#include "harness/reporter.hpp"

namespace vant::harness {

class ReportGuard {
  public:
    explicit ReportGuard(const Console& console)
        : console_(console) {}

    // After each part of the report.
    void check();

    // The run's status: `passed` only when the report reached its reader too.
    int status(bool passed);

  private:
    const Console& console_;
    bool lost_ = false;
};

// A reporter whose every event the guard checks once the report has it.
class GuardedReporter final : public Reporter {
  public:
    GuardedReporter(Reporter& reporter, ReportGuard& guard)
        : reporter_(reporter)
        , guard_(guard) {}

    void list_started() override;
    void list_test(const TestCase& test) override;
    void list_finished(std::size_t listed, std::size_t ignored) override;
    void run_started(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void test_started(const TestCase& test) override;
    void test_running_long(const TestCase& test, std::chrono::seconds running_for) override;
    void test_finished(const TestResult& result) override;
    void run_finished(const RunSummary& summary) override;

  private:
    Reporter& reporter_;
    ReportGuard& guard_;
};

} // namespace vant::harness
