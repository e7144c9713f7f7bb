#pragma once

// Help and usage texts of a command, laid out from the definition: the about text, the usage line,
// then the positionals, the options and the visible sub-commands, each entry with its name in a
// column of its own and its description wrapped to the width given, later lines indented to where
// the description began.

#include "cli/parser/command.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace vant::cli::parser {

// `path` is the command's name with the names of its parents before it ("vant live start").
std::string help_text(const Command& command, std::string_view path, std::size_t columns);
// One line, never wrapped.
std::string usage_text(const Command& command, std::string_view path);

// How usage and messages name an argument: "--timeout", "-m" where it has no long option, or the
// value name of a positional.
std::string display_name(const Argument& argument);

} // namespace vant::cli::parser
