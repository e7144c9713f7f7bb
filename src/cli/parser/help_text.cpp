#include "cli/parser/help_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>

namespace vant::cli::parser {
namespace {

// Where descriptions begin.
constexpr std::size_t name_column_width = 30;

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

class Layout {
  public:
    explicit Layout(std::size_t columns)
        : columns_(columns) {}

    // The name indented by two, the description from the description column on; a name that
    // reaches that column puts the description on the next line.
    std::string entry(std::string_view name, std::string_view description) const {
        std::string line = fmt::format("  {}", name);
        if (description.empty()) {
            return line + '\n';
        }
        if (line.size() < name_column_width) {
            line.resize(name_column_width, ' ');
        } else {
            line += '\n' + std::string(name_column_width, ' ');
        }
        const std::size_t width = columns_ > name_column_width + narrowest_description
                                      ? columns_ - name_column_width
                                      : narrowest_description;
        return line + wrap(description, width, name_column_width) + '\n';
    }

    std::string description(std::string_view about) const {
        return about.empty() ? std::string()
                             : wrap(about, std::max(columns_, narrowest_description), 0) + '\n';
    }

  private:
    std::size_t columns_;
};

// A positional is named by its value name, or by its id where it has none.
std::string_view positional_name(const Argument& argument) {
    return argument.value_name.empty() ? argument.id : argument.value_name;
}

// The arguments that cannot be given with this one, whichever of the two declares the conflict.
std::string excluded(const Command& command, const Argument& argument) {
    std::string names;
    for (const Argument& other : command.arguments) {
        if (&other != &argument &&
            (other.id == argument.conflicts_with || other.conflicts_with == argument.id)) {
            names += ' ' + display_name(other);
        }
    }
    return names.empty() ? names : " Excludes:" + names;
}

// The entry's name: an option's names or a positional's value name, then what its value looks like.
std::string argument_heading(const Command& command, const Argument& argument) {
    std::string heading;
    if (argument.positional()) {
        heading = positional_name(argument);
    } else {
        if (argument.short_option != '\0') {
            heading = fmt::format("-{}", argument.short_option);
        }
        if (!argument.long_option.empty()) {
            heading += fmt::format("{}--{}", heading.empty() ? "" : ", ", argument.long_option);
        }
    }
    if (!argument.flag()) {
        if (!argument.positional() && !argument.value_name.empty()) {
            heading += fmt::format(" {}", argument.value_name);
        }
        if (argument.default_value) {
            heading += fmt::format("={}", *argument.default_value);
        }
        if (argument.one_or_more) {
            heading += " ...";
        }
        if (argument.required) {
            heading += " REQUIRED";
        }
    }
    return heading + excluded(command, argument);
}

std::string arguments_section(const Command& command, const Layout& layout, bool positionals) {
    std::string section;
    for (const Argument& argument : command.arguments) {
        if (argument.positional() == positionals) {
            section += layout.entry(argument_heading(command, argument), argument.help);
        }
    }
    return section;
}

std::string options_section(const Command& command, const Layout& layout) {
    std::string section = layout.entry("-h, --help", "Print this help message and exit");
    if (command.has_version()) {
        section += layout.entry("-V, --version", "Display program version information and exit");
    }
    return section + arguments_section(command, layout, false);
}

std::string subcommands_section(const Command& command, const Layout& layout) {
    if (!command.has_subcommands()) {
        return {};
    }
    std::string section;
    for (const Command& subcommand : command.subcommands) {
        if (!subcommand.hidden) {
            section += layout.entry(subcommand.name, subcommand.about);
        }
    }
    return section + layout.entry(help_subcommand.name, help_subcommand.about);
}

std::string titled(std::string_view title, const std::string& section) {
    return section.empty() ? section : fmt::format("\n{}:\n{}", title, section);
}

} // namespace

std::string help_text(const Command& command, std::string_view path, std::size_t columns) {
    const Layout layout(columns);
    return layout.description(command.about) + usage_text(command, path) +
           titled("Positionals", arguments_section(command, layout, true)) +
           titled("Options", options_section(command, layout)) +
           titled("Subcommands", subcommands_section(command, layout)) + '\n';
}

std::string usage_text(const Command& command, std::string_view path) {
    std::string usage = fmt::format("Usage: {} [OPTIONS]", path);
    for (const Argument& argument : command.arguments) {
        if (argument.positional()) {
            const std::string_view more = argument.one_or_more ? "..." : "";
            usage += argument.required ? fmt::format(" {}{}", positional_name(argument), more)
                                       : fmt::format(" [{}{}]", positional_name(argument), more);
        }
    }
    if (command.has_subcommands()) {
        usage += command.requires_subcommand ? " SUBCOMMAND" : " [SUBCOMMAND]";
    }
    return usage + '\n';
}

std::string display_name(const Argument& argument) {
    if (argument.positional()) {
        return std::string(positional_name(argument));
    }
    if (argument.long_option.empty()) {
        return fmt::format("-{}", argument.short_option);
    }
    return fmt::format("--{}", argument.long_option);
}

} // namespace vant::cli::parser
