/*
 * Writes the report as JSON, one object per line. Each reporter event becomes one compact object
 * with type and event keys, which emit writes and flushes at once, so a tool can read the events
 * line by line while the run goes on. The settings are copied at construction and only decide
 * whether timing and captured output appear.
 */
#include "harness/reporters/formats.hpp"

#include <nlohmann/json.hpp>

#include <chrono>

namespace vant::harness {

namespace {

// Converts to fractional seconds, e.g. 1500000 ns gives 0.0015.
double seconds(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double>(duration).count();
}

std::string_view event_name(Outcome outcome) {
    switch (outcome) {
    case Outcome::passed:
        return "ok";
    case Outcome::failed:
        return "failed";
    case Outcome::ignored:
        return "ignored";
    }
    return "";
}

// One object per line; keys keep the order in which they are written.
class JsonReport final : public Reporter {
  public:
    JsonReport(const ReportSettings& settings, std::ostream& out)
        : settings_(settings)
        , out_(out) {}

    void list_started() override { emit({{"type", "suite"}, {"event", "discovery"}}); }

    // ignore_message is null, not absent, when the test gives no reason.
    void list_test(const TestCase& test) override {
        emit({{"type", "test"},
              {"event", "discovered"},
              {"name", test.name},
              {"ignore", test.ignored},
              {"ignore_message", test.ignore_reason ? nlohmann::ordered_json(*test.ignore_reason) : nullptr},
              {"source_path", test.source_file},
              {"start_line", test.start_line},
              {"start_col", test.start_column},
              {"end_line", test.end_line},
              {"end_col", test.end_column}});
    }

    // No benchmarks exist here, so tests and total are both the listed count.
    void list_finished(std::size_t listed, std::size_t ignored) override {
        emit({{"type", "suite"},
              {"event", "completed"},
              {"tests", listed},
              {"benchmarks", 0},
              {"total", listed},
              {"ignored", ignored}});
    }

    void run_started(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) override {
        nlohmann::ordered_json event = {{"type", "suite"}, {"event", "started"}, {"test_count", test_count}};
        // shuffle_seed is present only when the run was shuffled.
        if (shuffle_seed) {
            event["shuffle_seed"] = *shuffle_seed;
        }
        emit(event);
    }

    void test_started(const TestCase& test) override {
        emit({{"type", "test"}, {"event", "started"}, {"name", test.name}});
    }

    // The notice goes out as a timeout event, though nothing here stops the test, and the elapsed
    // time is dropped.
    void test_running_long(const TestCase& test, std::chrono::seconds) override {
        emit({{"type", "test"}, {"event", "timeout"}, {"name", test.name}});
    }

    void test_finished(const TestResult& result) override {
        nlohmann::ordered_json event = {
            {"type", "test"}, {"name", result.test->name}, {"event", event_name(result.outcome)}};
        // Ignored tests get no exec_time because they never ran, and timing appears only when
        // report_time is set.
        if (settings_.report_time && result.outcome != Outcome::ignored) {
            event["exec_time"] = seconds(result.duration);
        }
        if (!result.message.empty()) {
            event["message"] = result.message;
        }
        // Captured output goes out for every failure, for other tests only with show_output, and
        // never when it is empty.
        const bool output_shown = result.outcome == Outcome::failed || settings_.show_output;
        if (output_shown && !result.output.empty()) {
            event["stdout"] = result.output;
        }
        emit(event);
    }

    void run_finished(const RunSummary& summary) override {
        const Tally& tally = summary.tally;
        // The suite event is ok exactly when no test failed.
        emit({{"type", "suite"},
              {"event", summary.passed() ? "ok" : "failed"},
              {"passed", tally.passed},
              {"failed", tally.failed},
              {"ignored", tally.ignored},
              {"measured", tally.measured},
              {"filtered_out", tally.filtered_out},
              {"exec_time", seconds(summary.elapsed)}});
    }

  private:
    // An indent of -1 keeps each event on a single line, and ensure_ascii false writes UTF-8
    // unescaped.
    void emit(const nlohmann::ordered_json& event) {
        // Captured output may hold bytes that are not UTF-8; they are shown replaced, not refused.
        out_ << event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        // Flushing after every event lets a reader see each line as soon as it is written.
        out_.flush();
    }

    const ReportSettings settings_;
    std::ostream& out_;
};

} // namespace

std::unique_ptr<Reporter> json_reporter(const ReportSettings& settings, std::ostream& out) {
    return std::make_unique<JsonReport>(settings, out);
}

} // namespace vant::harness
