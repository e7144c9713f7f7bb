#pragma once

// The parse entry: an argument vector (program name first) becomes a `Cli`, or one error. It
// prints nothing and never ends the process; help and version requests come back as errors of
// their own kinds (`ErrorKind::display_help`, `ErrorKind::display_version`).

#include "cli/commands.hpp"
#include "cli/debug_rendering.hpp"
#include "cli/error.hpp"
#include "support/expected.hpp"

#include <string>
#include <vector>

namespace vant::cli {

Expected<Cli, Error> parse_cli(std::vector<std::string> argv);

} // namespace vant::cli
