#pragma once

#include "harness/reporter.hpp"

#include <memory>
#include <ostream>

namespace vant::harness {

// A line per test.
std::unique_ptr<Reporter> pretty_reporter(const ReportSettings& settings, std::ostream& out);
// A character per test.
std::unique_ptr<Reporter> terse_reporter(const ReportSettings& settings, std::ostream& out);
// A JSON object per line and event, for tools.
std::unique_ptr<Reporter> json_reporter(const ReportSettings& settings, std::ostream& out);
// One JUnit XML document at the end of a run, for CI systems; a listing as in the pretty format.
std::unique_ptr<Reporter> junit_reporter(const ReportSettings& settings, std::ostream& out);

} // namespace vant::harness
