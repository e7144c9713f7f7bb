/*
 * Keeps the run's report honest about whether it was delivered. GuardedReporter hands each event
 * to the wrapped reporter and then has ReportGuard flush the output and test the stream, and
 * status turns a lost report into a failing exit code.
 */
#include "harness/report_guard.hpp"

namespace vant::harness {

void ReportGuard::check() {
    // Once the report is lost, later checks do nothing, so the error line and report_lost happen
    // at most once.
    if (lost_) {
        return;
    }
    console_.out.flush();
    // A stream left in a failed state by the flush means this part of the report did not get out.
    if (console_.out) {
        return;
    }
    lost_ = true;
    console_.err << "error: the report could not be written\n";
    console_.err.flush();
    if (console_.report_lost) {
        console_.report_lost();
    }
}

int ReportGuard::status(bool passed) {
    check();
    return passed && !lost_ ? exit_success : exit_failure;
}

void GuardedReporter::list_started() {
    reporter_.list_started();
    guard_.check();
}

void GuardedReporter::list_test(const TestCase& test) {
    reporter_.list_test(test);
    guard_.check();
}

void GuardedReporter::list_finished(std::size_t listed, std::size_t ignored) {
    reporter_.list_finished(listed, ignored);
    guard_.check();
}

void GuardedReporter::run_started(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    reporter_.run_started(test_count, shuffle_seed);
    guard_.check();
}

void GuardedReporter::test_started(const TestCase& test) {
    reporter_.test_started(test);
    guard_.check();
}

void GuardedReporter::test_running_long(const TestCase& test, std::chrono::seconds running_for) {
    reporter_.test_running_long(test, running_for);
    guard_.check();
}

void GuardedReporter::test_finished(const TestResult& result) {
    reporter_.test_finished(result);
    guard_.check();
}

void GuardedReporter::run_finished(const RunSummary& summary) {
    reporter_.run_finished(summary);
    guard_.check();
}

} // namespace vant::harness
