/*
 * Produces a JUnit XML report. While tests run, the results are only collected; when the run
 * finishes they are sorted by name and written as one document, because the suite element carries
 * the counts. The listing comes from TextReport unchanged. Every text that goes into the XML
 * (names, paths, messages and output) passes through xml_text.
 */
#include "harness/reporters/formats.hpp"
#include "harness/reporters/text_report.hpp"
#include "support/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vant::harness {

namespace {

enum class Place { attribute, content };

// Any text as XML 1.0 can carry it: invalid UTF-8 and the characters XML has no place for (control
// characters other than tab and line ends, U+FFFE and U+FFFF) become U+FFFD; markup characters become
// references, and so do line ends wherever a parser would otherwise change them.
std::string xml_text(std::string_view bytes, Place place) {
    const std::string text = utf8::decode_lossy(bytes);
    std::string escaped;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte gives the sequence length in the decoded text: below 0x80 one byte, below
        // 0xE0 two, below 0xF0 three, otherwise four; e.g. U+FFFE is EF BF BE, lead 0xEF, three
        // bytes.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view character(text.data() + at, length);
        at += length;
        switch (lead) {
        case '&':
            escaped += "&amp;";
            continue;
        case '<':
            escaped += "&lt;";
            continue;
        case '>':
            escaped += "&gt;";
            continue;
        case '"':
            escaped += "&quot;";
            continue;
        // A carriage return becomes a reference in both places, since a parser turns a literal one
        // into a line feed.
        case '\r':
            escaped += "&#13;";
            continue;
        case '\n':
            // In attributes a parser would turn literal line feeds and tabs into spaces, so they
            // become references; in content they stay as they are.
            escaped += place == Place::attribute ? "&#10;" : "\n";
            continue;
        case '\t':
            escaped += place == Place::attribute ? "&#9;" : "\t";
            continue;
        default:
            break;
        }
        // Tab, CR and LF were handled above, so any lead below 0x20 here is a control character
        // XML 1.0 cannot carry.
        const bool unusable = lead < 0x20 || character == "\uFFFE" || character == "\uFFFF";
        escaped += unusable ? "\uFFFD" : character;
    }
    return escaped;
}

std::string attribute(std::string_view text) {
    return xml_text(text, Place::attribute);
}

std::string seconds(std::chrono::nanoseconds duration) {
    // Three decimals, e.g. 1234567890 ns gives 1.235.
    return fmt::format("{:.3f}", std::chrono::duration<double>(duration).count());
}

// A document needs the counts before the tests, so it is written once the run has ended. The listing
// is the pretty one: JUnit has no form for it.
class JunitReport final : public TextReport {
  public:
    using TextReport::TextReport;

    // No run header, start lines or long-running lines are written, so the document stands alone
    // at the end.
    void run_started(std::size_t, std::optional<std::uint64_t>) override {}
    void test_started(const TestCase&) override {}
    void test_running_long(const TestCase&, std::chrono::seconds) override {}
    void test_finished(const TestResult& result) override { results_.push_back(result); }

    void run_finished(const RunSummary& summary) override {
        // Results arrive in completion order; sorting by name makes the document's order
        // independent of thread timing.
        std::ranges::sort(results_, {}, [](const TestResult& result) { return result.test->name; });
        const Tally& tally = summary.tally;
        // tests counts every recorded result, ignored ones included, and errors is always 0. The
        // same counts go on both testsuites and testsuite.
        const std::string counts =
            fmt::format(R"(tests="{}" failures="{}" errors="0" skipped="{}" time="{}")", results_.size(),
                        tally.failed, tally.ignored, seconds(summary.elapsed));
        const std::string name = attribute(settings_.suite_name);
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        out_ << fmt::format("<testsuites name=\"{}\" {}>\n", name, counts);
        out_ << fmt::format("  <testsuite name=\"{}\" {}>\n", name, counts);
        for (const TestResult& result : results_) {
            write_test_case(result);
        }
        out_ << "  </testsuite>\n</testsuites>\n";
        out_.flush();
    }

  private:
    void write_test_case(const TestResult& result) {
        const TestCase& test = *result.test;
        out_ << fmt::format(R"(    <testcase classname="{}" name="{}" file="{}" line="{}" time="{}")",
                            attribute(settings_.suite_name), attribute(test.name),
                            attribute(test.source_file), test.start_line, seconds(result.duration));
        const bool output_shown = result.outcome == Outcome::failed || settings_.show_output;
        // A passed test with no output to show is a self-closing element; every other test needs a
        // body.
        if (result.outcome == Outcome::passed && !(output_shown && !result.output.empty())) {
            out_ << "/>\n";
            return;
        }
        out_ << ">\n";
        switch (result.outcome) {
        case Outcome::failed:
            // The message goes into the attribute and also, with its line ends kept, into the
            // element's text.
            out_ << fmt::format("      <failure message=\"{}\">{}</failure>\n", attribute(result.message),
                                xml_text(result.message, Place::content));
            break;
        case Outcome::ignored:
            out_ << fmt::format("      <skipped message=\"{}\"/>\n", attribute(result.message));
            break;
        case Outcome::passed:
            break;
        }
        if (output_shown && !result.output.empty()) {
            out_ << fmt::format("      <system-out>{}</system-out>\n",
                                xml_text(result.output, Place::content));
        }
        out_ << "    </testcase>\n";
    }

    std::vector<TestResult> results_;
};

} // namespace

std::unique_ptr<Reporter> junit_reporter(const ReportSettings& settings, std::ostream& out) {
    return std::make_unique<JunitReport>(settings, out);
}

} // namespace vant::harness
