#pragma once

// Help and usage texts of a command, in CLI11's layout with the corrections of this layer: every
// description wrapped to the width given, later lines indented to where the description began.

#include <cstddef>
#include <string>

namespace CLI {
class App;
} // namespace CLI

namespace vant::cli::parser {

// `path` is the command's name with the names of its parents before it ("vant live start").
std::string help_text(const CLI::App& command, const std::string& path, std::size_t columns);
std::string usage_text(const CLI::App& command, const std::string& path);

} // namespace vant::cli::parser
