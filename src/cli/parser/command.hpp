#pragma once

// A command of the command-line definition: one constant tree of commands and their arguments,
// made once by the compiler and read by matching, by the help layout and by the definition check.
//
// Besides what a command declares, every command has a help flag (-h, --help), the command with a
// version also a version flag (-V, --version), and every command with sub-commands a `help`
// sub-command: `help <name>...` answers with the help of the sub-command those names lead to.

#include "cli/parser/argument.hpp"

#include <algorithm>
#include <span>
#include <string_view>

namespace vant::cli::parser {

struct Command {
    std::string_view name{};
    std::string_view about{};
    // Where set, the command offers its version flag, which answers "<name> <version>".
    std::string_view version{};
    // Accepted in place of the name and never shown; matches record the command's own name.
    std::string_view hidden_alias{};
    // Left out of the help's list of sub-commands, still matched by its name.
    bool hidden = false;
    // Given no word at all, the command answers with its help instead of matches.
    bool help_when_empty = false;
    bool requires_subcommand = false;
    // The id of the argument group that holds all of the command's arguments and allows them
    // together. Matching never consults it.
    std::string_view group{};
    std::span<const Argument> arguments{};
    std::span<const Command> subcommands{};

    constexpr bool has_version() const { return !version.empty(); }
    constexpr bool has_subcommands() const { return !subcommands.empty(); }
};

inline constexpr std::string_view help_option = "help";
inline constexpr char help_short_option = 'h';
inline constexpr std::string_view version_option = "version";
inline constexpr char version_short_option = 'V';

inline constexpr Argument help_topics[] = {
    {.id = "subcommand", .value_name = "SUBCOMMAND", .one_or_more = true},
};
// The `help` sub-command of every command that has sub-commands, listed after them.
inline constexpr Command help_subcommand{
    .name = "help",
    .about = "Print this message or the help of the given subcommand(s)",
    .arguments = help_topics,
};

// The sub-command that a word names below `command`, by its name or its alias, or nothing.
constexpr const Command* find_subcommand(const Command& command, std::string_view word) {
    const auto found = std::ranges::find_if(command.subcommands, [&](const Command& subcommand) {
        return subcommand.name == word ||
               (!subcommand.hidden_alias.empty() && subcommand.hidden_alias == word);
    });
    if (found != command.subcommands.end()) {
        return &*found;
    }
    return command.has_subcommands() && word == help_subcommand.name ? &help_subcommand : nullptr;
}

// The argument with that id, that long option or that short option, or nothing.
constexpr const Argument* find_argument(const Command& command, std::string_view id) {
    const auto found = std::ranges::find(command.arguments, id, &Argument::id);
    return found == command.arguments.end() ? nullptr : &*found;
}

constexpr const Argument* find_long_option(const Command& command, std::string_view name) {
    const auto found = std::ranges::find_if(command.arguments, [&](const Argument& argument) {
        return !argument.long_option.empty() && argument.long_option == name;
    });
    return found == command.arguments.end() ? nullptr : &*found;
}

constexpr const Argument* find_short_option(const Command& command, char name) {
    const auto found = std::ranges::find_if(command.arguments, [&](const Argument& argument) {
        return argument.short_option != '\0' && argument.short_option == name;
    });
    return found == command.arguments.end() ? nullptr : &*found;
}

} // namespace vant::cli::parser
