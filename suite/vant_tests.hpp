#pragma once

// The integration-test program: its one list of tests and the entry that hands it to the harness.

#include "harness/test_case.hpp"

#include <span>

namespace vant::suite {

// Every test of the suite, in ascending byte order of names.
std::span<const harness::TestCase* const> all_tests();

// Runs the harness over the list with the program's arguments; returns the exit status.
int suite_main(std::span<char* const> arguments);

} // namespace vant::suite
