#pragma once

// Matching an argument vector against a definition: the matches of the commands it names, or the
// one error that ends it. It never prints or ends the process: help and version requests come back
// as errors of their own kinds, the help laid out at the width given.

#include "cli/parser/command.hpp"
#include "cli/parser/error.hpp"
#include "cli/parser/matches.hpp"
#include "support/expected.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace vant::cli::parser {

// The first word is the program's name; the rest is matched.
Expected<Matches, Error> match(const Command& top, std::vector<std::string> argv, std::size_t help_columns);

// The same kind and message, set into the error layout with the usage of `top`.
Error render_error(const Command& top, const Error& error);

} // namespace vant::cli::parser
