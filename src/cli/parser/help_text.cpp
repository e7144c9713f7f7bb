#include "cli/parser/help_text.hpp"

#include <CLI/CLI.hpp>

#include <sstream>

namespace vant::cli::parser {
namespace {

class HelpFormatter : public CLI::Formatter {
  public:
    // CLI11 lists a sub-command with its aliases; every alias of this layer is hidden.
    std::string make_subcommand(const CLI::App* subcommand) const override {
        std::ostringstream out;
        CLI::detail::format_help(out, subcommand->get_name(), subcommand->get_description(), column_width_);
        return out.str();
    }
};

} // namespace

std::string help_text(const CLI::App& command, const std::string& path) {
    return HelpFormatter().make_help(&command, path, CLI::AppFormatMode::Normal);
}

std::string usage_text(const CLI::App& command, const std::string& path) {
    return HelpFormatter().make_usage(&command, path);
}

} // namespace vant::cli::parser
