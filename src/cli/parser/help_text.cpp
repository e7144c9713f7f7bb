#include "cli/parser/help_text.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <ranges>
#include <string_view>
#include <vector>

namespace vant::cli::parser {
namespace {

// However narrow the terminal, a description keeps this many columns, or it would read as a column
// of single words.
constexpr std::size_t narrowest_description = 20;

// Columns a text takes on a terminal: one per code point, as every text here is.
std::size_t display_width(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(
        text, [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U; }));
}

// Breaks the text at spaces into lines of at most `width` columns, as far as its words allow; each
// later line starts with `indent` spaces. Nothing but the spaces broken at changes.
std::string wrap(std::string_view text, std::size_t width, std::size_t indent) {
    std::string wrapped;
    std::size_t line_width = 0;
    bool line_started = false;
    for (const auto piece : text | std::views::split(' ')) {
        const std::string_view word(piece.begin(), piece.end());
        const std::size_t word_width = display_width(word);
        if (line_started && line_width + 1 + word_width > width) {
            wrapped += '\n';
            wrapped.append(indent, ' ');
            line_width = 0;
        } else if (line_started) {
            wrapped += ' ';
            ++line_width;
        }
        wrapped += word;
        line_width += word_width;
        line_started = true;
    }
    return wrapped;
}

class HelpFormatter : public CLI::Formatter {
  public:
    explicit HelpFormatter(std::size_t columns)
        : columns_(columns) {}

    std::string make_description(const CLI::App* command) const override {
        const std::string& about = command->get_description();
        return about.empty() ? std::string()
                             : wrap(about, std::max(columns_, narrowest_description), 0) + '\n';
    }

    std::string make_option(const CLI::Option* option, bool is_positional) const override {
        return entry(make_option_name(option, is_positional) + make_option_opts(option),
                     make_option_desc(option));
    }

    // CLI11 joins the names without a space.
    std::string make_option_name(const CLI::Option* option, bool is_positional) const override {
        if (is_positional) {
            return CLI::Formatter::make_option_name(option, is_positional);
        }
        std::vector<std::string> names;
        for (const std::string& name : option->get_snames()) {
            names.push_back('-' + name);
        }
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
        return fmt::format("{}", fmt::join(names, ", "));
    }

    // CLI11 lists a sub-command with its aliases; every alias of this layer is hidden.
    std::string make_subcommand(const CLI::App* subcommand) const override {
        return entry(subcommand->get_name(), subcommand->get_description());
    }

  private:
    // The name indented by two, the description from the description column on; a name that
    // reaches that column puts the description on the next line.
    std::string entry(const std::string& name, const std::string& description) const {
        std::string line = "  " + name;
        if (description.empty()) {
            return line + '\n';
        }
        if (line.size() < column_width_) {
            line.resize(column_width_, ' ');
        } else {
            line += '\n' + std::string(column_width_, ' ');
        }
        const std::size_t width = columns_ > column_width_ + narrowest_description ? columns_ - column_width_
                                                                                   : narrowest_description;
        return line + wrap(description, width, column_width_) + '\n';
    }

    std::size_t columns_;
};

} // namespace

std::string help_text(const CLI::App& command, const std::string& path, std::size_t columns) {
    return HelpFormatter(columns).make_help(&command, path, CLI::AppFormatMode::Normal);
}

std::string usage_text(const CLI::App& command, const std::string& path) {
    // The usage is one line and never wrapped, so any width serves.
    return HelpFormatter(0).make_usage(&command, path);
}

} // namespace vant::cli::parser
