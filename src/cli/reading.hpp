#pragma once

// Reading the matches of the definition back into `Cli`, `Commands` and `LiveCommands`. Matches
// that come from matching the definition always read; the errors guard against matches that do
// not fit it. Reading takes the values out of the matches, so they are read once.

#include "cli/commands.hpp"
#include "cli/error.hpp"
#include "cli/parser/matches.hpp"
#include "support/expected.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace vant::cli {

// `command` is absent when the matches name no sub-command of `Commands`.
Expected<Cli, Error> read_top_level(parser::Matches& matches);
// Exact, case-sensitive comparison with the names of `Commands`; aliases and `help` are none of
// them.
bool is_known_subcommand(std::string_view name);
Expected<Commands, Error> read_subcommand(parser::Matches& matches);
Expected<LiveCommands, Error> read_live_subcommand(parser::Matches& matches);

Error missing_argument_error(std::string_view id);
// All values of a list argument in the order given; none when it was not given.
std::vector<std::string> collect_values(parser::Matches& matches, std::string_view id);

} // namespace vant::cli
