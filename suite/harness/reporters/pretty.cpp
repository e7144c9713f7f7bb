#include "harness/reporters/formats.hpp"
#include "harness/reporters/text_report.hpp"

#include <fmt/format.h>

namespace vant::harness {

namespace {

// "test name ... ok", the line begun as the test starts when tests run one at a time.
class PrettyReport final : public TextReport {
  public:
    using TextReport::TextReport;

    void test_started(const TestCase& test) override {
        if (settings_.one_test_at_a_time) {
            write_name(test);
            out_.flush();
        }
    }

    void test_running_long(const TestCase& test, std::chrono::seconds running_for) override {
        if (!settings_.one_test_at_a_time) {
            write_running_long(test, running_for);
            return;
        }
        // The test's line is begun: the notice ends it, and the line begins anew for the outcome.
        write("\n");
        write_running_long(test, running_for);
        write_name(test);
        out_.flush();
    }

    void test_finished(const TestResult& result) override {
        if (!settings_.one_test_at_a_time) {
            write_name(*result.test);
        }
        write_outcome_word(result.outcome);
        if (result.outcome == Outcome::ignored && !result.message.empty()) {
            write(fmt::format(", {}", result.message));
        }
        write_duration(result);
        write("\n");
        out_.flush();
    }

  private:
    void write_name(const TestCase& test) {
        const std::string_view mode = test.compile_fail ? " - compile fail" : test.no_run ? " - compile" : "";
        write(fmt::format("test {}{} ... ", test.name, mode));
    }
};

} // namespace

std::unique_ptr<Reporter> pretty_reporter(const ReportSettings& settings, std::ostream& out) {
    return std::make_unique<PrettyReport>(settings, out);
}

} // namespace vant::harness
