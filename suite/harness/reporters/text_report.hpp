#pragma once

// What the pretty and terse reports share: the listing, the run's header, the sections of
// failures and captured output, and the summary line. They differ only in how a test's outcome
// shows.

#include "harness/reporter.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

namespace vant::harness {

enum class Paint { none, green, red, yellow };

class TextReport : public Reporter {
  public:
    TextReport(const ReportSettings& settings, std::ostream& out)
        : settings_(settings)
        , out_(out) {}

    void list_started() override {}
    void list_test(const TestCase& test) override;
    void list_finished(std::size_t listed, std::size_t ignored) override;
    void run_started(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    void run_finished(const RunSummary& summary) override;

  protected:
    void write(std::string_view text, Paint paint = Paint::none);
    // "ok", "FAILED" or "ignored", in the outcome's colour.
    void write_outcome_word(Outcome outcome);
    // " <0.012s>", coloured when the test's kind finds it slow.
    void write_duration(const TestResult& result);
    // "test NAME has been running for over 60 seconds", a line of its own.
    void write_running_long(const TestCase& test, std::chrono::seconds running_for);

    const ReportSettings settings_;
    std::ostream& out_;

  private:
    void write_outputs(const RunSummary& summary);
    void write_failures(const RunSummary& summary);
};

} // namespace vant::harness
