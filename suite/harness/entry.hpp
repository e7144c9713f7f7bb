#pragma once

// The harness's entry: a program hands it its static list of tests and returns the status.

#include "harness/options.hpp"
#include "harness/test_case.hpp"

#include <ostream>
#include <span>
#include <string>

namespace vant::harness {

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 101;

struct Console {
    std::ostream& out; // the report
    std::ostream& err; // complaints about the command line
    bool out_is_terminal = false;
};

// One whole run over `tests`: reads the arguments (the program's name first) and the environment,
// then lists or runs the selected tests and reports. Returns the exit status.
int run_harness(std::span<const TestCase* const> tests, std::span<const std::string> arguments,
                const Environment& environment, const Console& console);

// The same for this process, with its own arguments, environment and standard streams; the status is
// also written to the file that a runner may name (status_file.hpp).
int test_main(std::span<const TestCase* const> tests, std::span<char* const> arguments);

} // namespace vant::harness
