/*
 * Prints one coloured character per finished test. A done/total count closes every line of 88
 * characters and also the last line.
 */
#include "harness/reporters/formats.hpp"
#include "harness/reporters/text_report.hpp"

#include <fmt/format.h>

namespace vant::harness {

namespace {

// One character per test, a line of them at a time with the progress at its end.
class TerseReport final : public TextReport {
  public:
    using TextReport::TextReport;

    void run_started(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override {
        // The total is stored for the progress count before the base class prints the header.
        total_ = test_count;
        TextReport::run_started(test_count, shuffle_seed);
    }

    void test_started(const TestCase&) override {}

    void test_running_long(const TestCase& test, std::chrono::seconds running_for) override {
        // A partial line of characters is open, so it is ended first and the notice gets a line of
        // its own.
        if (done_ % line_width != 0) {
            write("\n");
        }
        write_running_long(test, running_for);
    }

    void test_finished(const TestResult& result) override {
        switch (result.outcome) {
        case Outcome::passed:
            write(".", Paint::green);
            break;
        case Outcome::failed:
            write("F", Paint::red);
            break;
        case Outcome::ignored:
            write("i", Paint::yellow);
            break;
        }
        ++done_;
        // E.g. with 100 tests the count appears as 88/100 after the 88th character and as 100/100
        // after the last.
        if (done_ % line_width == 0 || done_ == total_) {
            write(fmt::format(" {}/{}\n", done_, total_));
        }
        out_.flush();
    }

  private:
    static constexpr std::size_t line_width = 88;
    std::size_t total_ = 0;
    std::size_t done_ = 0;
};

} // namespace

std::unique_ptr<Reporter> terse_reporter(const ReportSettings& settings, std::ostream& out) {
    return std::make_unique<TerseReport>(settings, out);
}

} // namespace vant::harness
