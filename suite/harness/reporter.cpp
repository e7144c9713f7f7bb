/*
 * Picks the reporter that matches the settings' format.
 */
#include "harness/reporter.hpp"

#include "harness/reporters/formats.hpp"

namespace vant::harness {

std::unique_ptr<Reporter> make_reporter(const ReportSettings& settings, std::ostream& out) {
    switch (settings.format) {
    case Format::terse:
        return terse_reporter(settings, out);
    case Format::json:
        return json_reporter(settings, out);
    case Format::junit:
        return junit_reporter(settings, out);
    case Format::pretty:
        // Pretty breaks out to the shared return, so it is also what any value outside the listed
        // formats gets.
        break;
    }
    return pretty_reporter(settings, out);
}

} // namespace vant::harness
