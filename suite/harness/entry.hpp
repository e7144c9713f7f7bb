#pragma once

// The harness's entry: a program hands it its static list of tests and returns the status.

#include "harness/options.hpp"
#include "harness/test_case.hpp"

#include <functional>
#include <ostream>
#include <span>
#include <string>

namespace vant::harness {

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 101;

struct Console {
    std::ostream& out; // the report
    std::ostream& err; // complaints about the command line, and about a report that cannot be written
    bool out_is_terminal = false;
    // Called once the report can no longer be written: its reader has gone, or its disk is full. The
    // run has its outcome then, whatever its tests still do, and may be ended at once; if this
    // returns, the run goes on to its end all the same.
    std::function<void()> report_lost = {};
    // Makes the terminal of `out` show colour, where it must be told to; whether it shows colour now.
    // None where nothing needs to be told.
    std::function<bool()> enable_color = {};
};

// One whole run over `tests`: reads the arguments (the program's name first) and the environment,
// then lists or runs the selected tests and reports. Returns the exit status.
int run_harness(std::span<const TestCase* const> tests, std::span<const std::string> arguments,
                const Environment& environment, const Console& console);

// The same for this process, with its own arguments, environment and standard streams; the status is
// also written to the file that a runner may name (status_file.hpp). `report_lost` as in `Console`.
int test_main(std::span<const TestCase* const> tests, std::span<char* const> arguments,
              std::function<void()> report_lost = {});

} // namespace vant::harness
