#pragma once

// The tool's command-line definition, built afresh for each use from the declarations.

#include "cli/parser/command.hpp"

namespace vant::cli {

// The top-level command `vant` with everything below it.
parser::Command build_cli_definition();
parser::Command define_top_level(parser::Command vant);
// Adds the sub-commands of `Commands`, in declaration order.
parser::Command define_subcommands(parser::Command vant);
// Adds the sub-commands of `LiveCommands`, in declaration order, and nothing else.
parser::Command define_live_subcommands(parser::Command live);

} // namespace vant::cli
