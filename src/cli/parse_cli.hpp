#pragma once

// The parse entry: an argument vector (program name first) becomes a `Cli`, or one error. It
// prints nothing and never ends the process; help and version requests come back as errors of
// their own kinds (`ErrorKind::display_help`, `ErrorKind::display_version`). It reads no terminal:
// help is laid out at the width given, 100 columns unless the caller knows better.

#include "cli/commands.hpp"
#include "cli/debug_rendering.hpp"
#include "cli/error.hpp"
#include "support/expected.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace vant::cli {

inline constexpr std::size_t default_help_columns = 100;

Expected<Cli, Error> parse_cli(std::vector<std::string> argv,
                               std::size_t help_columns = default_help_columns);

} // namespace vant::cli
