/*
 * Runs the harness for one process: parses the options, then prints usage, lists the selected
 * tests or runs them. Help, listing and running each end with a status asked of a ReportGuard, and
 * reports pass through a GuardedReporter tied to that guard; a malformed command line returns
 * exit_failure before any report starts. run_harness does the work over the arguments, environment
 * and console it is handed, and test_main binds those to this process and writes the status to the
 * status file afterwards.
 */
#include "harness/entry.hpp"

#include "harness/report_guard.hpp"
#include "harness/reporter.hpp"
#include "harness/runner.hpp"
#include "harness/selection.hpp"
#include "harness/status_file.hpp"
#include "support/console.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace vant::harness {

namespace {

std::size_t processor_count() {
    // hardware_concurrency may report 0 when it cannot tell, so at least one thread always runs.
    return std::max(1U, std::thread::hardware_concurrency());
}

std::uint64_t fresh_seed() {
    // Clock ticks since the epoch in the clock's own unit; two runs started in the same tick get
    // the same seed.
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// A terminal that cannot be told to show colour would show its escape sequences as text: colour
// goes there only when asked for always.
bool use_color(ColorChoice choice, const Console& console) {
    if (choice == ColorChoice::never || (choice == ColorChoice::automatic && !console.out_is_terminal)) {
        return false;
    }
    // No enable_color means nothing needs to be told, so colour counts as shown.
    const bool shown = !console.enable_color || console.enable_color();
    return shown || choice == ColorChoice::always;
}

void list(const Selection& selection, Reporter& reporter) {
    reporter.list_started();
    std::size_t ignored = 0;
    for (const PlannedTest& planned : selection.tests) {
        reporter.list_test(*planned.test);
        ignored += planned.test->ignored ? 1 : 0;
    }
    reporter.list_finished(selection.tests.size(), ignored);
}

} // namespace

int run_harness(std::span<const TestCase* const> tests, std::span<const std::string> arguments,
                const Environment& environment, const Console& console) {
    const std::string program =
        arguments.empty() ? "tests" : std::filesystem::path(arguments.front()).filename().string();
    // The program's name is not an option; with no arguments at all, nothing is parsed and the
    // suite is named tests.
    auto parsed = parse_options(arguments.empty() ? arguments : arguments.subspan(1), environment);
    if (!parsed) {
        console.err << "error: " << parsed.error() << "\nRun '" << program << " --help' for usage.\n";
        return exit_failure;
    }
    const Options& options = *parsed;
    ReportGuard guard(console);
    if (options.help) {
        console.out << usage(program);
        return guard.status(true);
    }

    Selection selection = select_tests(tests, options);
    // A count of 1 also tells the reporter that tests report one at a time.
    const std::size_t threads = options.test_threads.value_or(processor_count());
    const ReportSettings report{
        .suite_name = program,
        .format = options.format,
        .color = use_color(options.color, console),
        .quiet = options.quiet,
        .show_output = options.show_output,
        .one_test_at_a_time = threads == 1,
        .report_time = options.report_time,
    };
    const std::unique_ptr<Reporter> format = make_reporter(report, console.out);
    GuardedReporter reporter(*format, guard);
    if (options.list) {
        list(selection, reporter);
        return guard.status(true);
    }

    std::optional<std::uint64_t> seed;
    if (options.shuffle) {
        // A seed from the command line or environment repeats an earlier order; otherwise a fresh
        // one is drawn and kept in the run settings.
        seed = options.shuffle_seed.value_or(fresh_seed());
        shuffle_tests(selection.tests, *seed);
    }
    const RunSettings run{.threads = threads, .capture = !options.nocapture, .shuffle_seed = seed};
    const RunSummary summary = run_tests(selection, run, reporter);
    return guard.status(summary.passed());
}

int test_main(std::span<const TestCase* const> tests, std::span<char* const> arguments,
              std::function<void()> report_lost) {
    const StatusFile status_file = StatusFile::from_environment();
    console::write_standard_streams_as_bytes();
    const std::vector<std::string> texts = console::program_arguments(arguments);
    console::StandardStream out(stdout);
    console::StandardStream err(stderr);
    const Console report_console{out, err, console::is_terminal(stdout), std::move(report_lost),
                                 [] { return console::enable_color(stdout); }};
    const int status = run_harness(tests, texts, console::environment_variable, report_console);
    // Written only after run_harness returns, so the file holds the status once the report is
    // complete.
    status_file.write(status);
    return status;
}

} // namespace vant::harness
