/*
 * Holds the text output shared by the pretty, terse and JUnit reports. write optionally wraps text
 * in ANSI colour codes, and the other methods use it to build the listing, the run header, the
 * output and failure sections and the summary line. Callers flush where a line must appear at
 * once.
 */
#include "harness/reporters/text_report.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vant::harness {

namespace {

// Standard ANSI foreground codes; Paint::none gets no code.
std::string_view escape_code(Paint paint) {
    switch (paint) {
    case Paint::green:
        return "\x1b[32m";
    case Paint::red:
        return "\x1b[31m";
    case Paint::yellow:
        return "\x1b[33m";
    case Paint::none:
        break;
    }
    return "";
}

std::string_view plural(std::size_t count) {
    // Zero counts as plural: 0 tests, 1 test, 2 tests.
    return count == 1 ? "" : "s";
}

double seconds(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double>(duration).count();
}

} // namespace

void TextReport::write(std::string_view text, Paint paint) {
    // Without colour, or for unpainted text, the text goes out bare. Otherwise each piece is
    // followed by a reset, so the colour never carries into the text that follows.
    if (!settings_.color || paint == Paint::none) {
        out_ << text;
        return;
    }
    out_ << escape_code(paint) << text << "\x1b[0m";
}

void TextReport::write_outcome_word(Outcome outcome) {
    switch (outcome) {
    case Outcome::passed:
        write("ok", Paint::green);
        return;
    case Outcome::failed:
        write("FAILED", Paint::red);
        return;
    case Outcome::ignored:
        write("ignored", Paint::yellow);
        return;
    }
}

void TextReport::write_duration(const TestResult& result) {
    if (!settings_.report_time || result.outcome == Outcome::ignored) {
        return;
    }
    // critical is tested first, so a duration past both thresholds is red; e.g. with warn 1s and
    // critical 2s, 1.5s is yellow and 2s is red.
    const TimeThresholds& limits = settings_.report_time->for_kind(result.test->kind);
    const Paint paint = result.duration >= limits.critical ? Paint::red
                        : result.duration >= limits.warn   ? Paint::yellow
                                                           : Paint::none;
    // The space stays unpainted, so only the bracketed time is coloured.
    write(" ");
    write(fmt::format("<{:.3f}s>", seconds(result.duration)), paint);
}

void TextReport::write_running_long(const TestCase& test, std::chrono::seconds running_for) {
    write(fmt::format("test {} has been running for over {} seconds\n", test.name, running_for.count()));
    out_.flush();
}

void TextReport::list_test(const TestCase& test) {
    write(fmt::format("{}: test\n", test.name));
}

void TextReport::list_finished(std::size_t listed, std::size_t) {
    if (!settings_.quiet) {
        // A blank line separates the count from the listed names only when there were names; e.g.
        // 0 listed prints just 0 tests, 0 benchmarks.
        write(fmt::format("{}{} test{}, 0 benchmarks\n", listed == 0 ? "" : "\n", listed, plural(listed)));
    }
}

void TextReport::run_started(std::size_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    const std::string seed = shuffle_seed ? fmt::format(" (shuffle seed: {})", *shuffle_seed) : "";
    write(fmt::format("\nrunning {} test{}{}\n", test_count, plural(test_count), seed));
    out_.flush();
}

void TextReport::run_finished(const RunSummary& summary) {
    // The successes' output comes first, then the failures, then the summary line.
    if (settings_.show_output) {
        write_outputs(summary);
    }
    write_failures(summary);
    const Tally& tally = summary.tally;
    write("\ntest result: ");
    if (summary.passed()) {
        write("ok", Paint::green);
    } else {
        write("FAILED", Paint::red);
    }
    write(fmt::format(
        ". {} passed; {} failed; {} ignored; {} measured; {} filtered out; finished in {:.2f}s\n\n",
        tally.passed, tally.failed, tally.ignored, tally.measured, tally.filtered_out,
        seconds(summary.elapsed)));
}

void TextReport::write_outputs(const RunSummary& summary) {
    if (summary.successes.empty()) {
        return;
    }
    write("\nsuccesses:\n\n");
    for (const TestResult& success : summary.successes) {
        // Only tests that printed get a stdout block, but every success is named in the list after
        // it.
        if (!success.output.empty()) {
            write(fmt::format("---- {} stdout ----\n{}\n", success.test->name, success.output));
        }
    }
    write("\nsuccesses:\n");
    for (const TestResult& success : summary.successes) {
        write(fmt::format("    {}\n", success.test->name));
    }
}

void TextReport::write_failures(const RunSummary& summary) {
    if (summary.failures.empty()) {
        return;
    }
    write("\nfailures:\n\n");
    for (const TestResult& failure : summary.failures) {
        // A newline is added only when the output does not already end a line; e.g. output x with
        // message boom prints x, a line break, then boom.
        const bool output_ends_line = failure.output.empty() || failure.output.ends_with('\n');
        write(fmt::format("---- {} stdout ----\n{}{}{}\n\n", failure.test->name, failure.output,
                          output_ends_line ? "" : "\n", failure.message));
    }
    write("\nfailures:\n");
    for (const TestResult& failure : summary.failures) {
        write(fmt::format("    {}\n", failure.test->name));
    }
}

} // namespace vant::harness
