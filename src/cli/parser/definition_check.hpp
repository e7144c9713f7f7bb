/*
 * find_defect walks a command tree depth first and returns the text of the first contradiction it
 * meets, or nullopt. For each argument it compares the argument's id and option names with every
 * earlier argument, then checks ordering, reserved names, flag shape, default and conflict target.
 * Then it checks the group id and whether a required sub-command exists. Finally it checks each
 * sub-command's name and alias against the earlier sub-commands and recurses into that
 * sub-command. Every helper is constexpr and builds its text with std::string, so the whole walk
 * can run in a constant expression.
 */
#pragma once

// The check of a definition for contradictions: what matching could not decide (two arguments or
// sub-commands of one name, a name the parser gives every command itself, a positional behind one
// that takes the rest of the line, a default that is no value of its type, a conflict with an
// argument that is not there). It runs while the program is compiled: the tool's definition is
// checked by a static_assert, so that a contradiction fails the build rather than a run.

#include "cli/parser/command.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vant::cli::parser {
namespace check_detail {

constexpr std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

// Text accepts any default, and numbers must parse as their type. Flag and path fall through to
// false, so a path default is reported as no value of its type.
constexpr bool default_fits(const Argument& argument) {
    switch (argument.type) {
    case ValueType::text:
        return true;
    case ValueType::u64:
    case ValueType::u32:
        // Only called when a default is present, which the caller checks first.
        return read_number(argument.type, *argument.default_value).has_value();
    case ValueType::flag:
    case ValueType::path:
        break;
    }
    return false;
}

constexpr std::optional<std::string> option_defect(const Command& command, const Argument& argument,
                                                   const Argument& earlier) {
    if (!argument.long_option.empty() && argument.long_option == earlier.long_option) {
        return joined({"option '--", argument.long_option, "' of '", command.name, "' declared twice"});
    }
    if (argument.short_option != '\0' && argument.short_option == earlier.short_option) {
        // The character is copied into a terminated array so it can join as a string view; 'm'
        // gives "option '-m' of …".
        const char name[] = {argument.short_option, '\0'};
        return joined({"option '-", name, "' of '", command.name, "' declared twice"});
    }
    return std::nullopt;
}

constexpr std::optional<std::string> argument_defect(const Command& command, const Argument& argument) {
    const auto about = [&](std::string_view what) {
        return joined({"'", argument.id, "' of '", command.name, "' ", what});
    };
    // Help names are reserved on every command. The version names are reserved only where the
    // command has a version, so a 'V' option is allowed elsewhere.
    const bool parsers_own =
        argument.long_option == help_option || argument.short_option == help_short_option ||
        (command.has_version() &&
         (argument.long_option == version_option || argument.short_option == version_short_option));
    if (parsers_own) {
        return about("takes an option that the parser gives the command itself");
    }
    if (argument.flag() && (argument.positional() || argument.default_value || argument.one_or_more)) {
        return joined({"flag '", argument.id, "' of '", command.name,
                       "' must be an option without default or further values"});
    }
    if (argument.one_or_more && !argument.positional()) {
        return about("takes one or more values, so it must be a positional");
    }
    // Checking one_or_more is enough here: a non-positional with one_or_more has already been
    // rejected above.
    if (argument.trailing_values && !argument.one_or_more) {
        return about("takes trailing values, so it must be a positional of one or more values");
    }
    if (argument.default_value && !default_fits(argument)) {
        return joined({"default '", *argument.default_value, "' of '", argument.id, "' of '", command.name,
                       "' is no value of its type"});
    }
    // An argument may not conflict with itself or with an id that the command does not have,
    // wherever in the list that id is declared.
    if (!argument.conflicts_with.empty() && (argument.conflicts_with == argument.id ||
                                             find_argument(command, argument.conflicts_with) == nullptr)) {
        return about(
            joined({"conflicts with '", argument.conflicts_with, "', which is no other argument of it"}));
    }
    return std::nullopt;
}

constexpr std::optional<std::string> subcommand_defect(const Command& command, std::string_view name,
                                                       std::size_t position) {
    // Called once for the name and once for the alias, so "help" is refused as either.
    if (name == help_subcommand.name) {
        return joined({"sub-command 'help' of '", command.name, "' is the one the parser gives it"});
    }
    for (std::size_t earlier = 0; earlier < position; ++earlier) {
        const Command& other = command.subcommands[earlier];
        // The word being checked is never empty, so an earlier sub-command's empty alias cannot
        // match it.
        if (other.name == name || other.hidden_alias == name) {
            return joined({"sub-command '", name, "' of '", command.name, "' declared twice"});
        }
    }
    return std::nullopt;
}

} // namespace check_detail

// What contradicts itself in the command or below it, described, or nothing.
constexpr std::optional<std::string> find_defect(const Command& command) {
    using namespace check_detail;
    bool list_positional_seen = false;
    for (std::size_t at = 0; at < command.arguments.size(); ++at) {
        const Argument& argument = command.arguments[at];
        // Each pair of arguments is compared once, so a repeat is reported at its second
        // occurrence.
        for (std::size_t earlier = 0; earlier < at; ++earlier) {
            if (command.arguments[earlier].id == argument.id) {
                return joined({"argument '", argument.id, "' of '", command.name, "' declared twice"});
            }
            if (auto defect = option_defect(command, argument, command.arguments[earlier])) {
                return defect;
            }
        }
        if (argument.positional() && list_positional_seen) {
            return joined({"positional '", argument.id, "' of '", command.name,
                           "' follows one that takes the rest of the line"});
        }
        // The first positional that takes one or more values makes every later positional a
        // defect.
        list_positional_seen = list_positional_seen || (argument.positional() && argument.one_or_more);
        if (auto defect = argument_defect(command, argument)) {
            return defect;
        }
    }
    if (!command.group.empty() && find_argument(command, command.group) != nullptr) {
        return joined({"group '", command.group, "' of '", command.name, "' has the id of an argument"});
    }
    if (command.requires_subcommand && !command.has_subcommands()) {
        return joined({"'", command.name, "' requires a sub-command but has none"});
    }
    for (std::size_t at = 0; at < command.subcommands.size(); ++at) {
        const Command& subcommand = command.subcommands[at];
        // Names that are empty, such as an unset alias, are skipped.
        for (const std::string_view name : {subcommand.name, subcommand.hidden_alias}) {
            if (name.empty()) {
                continue;
            }
            if (auto defect = subcommand_defect(command, name, at)) {
                return defect;
            }
        }
        // The recursion runs only after this sub-command's names pass, so defects come out in
        // declaration order.
        if (auto defect = find_defect(subcommand)) {
            return defect;
        }
    }
    return std::nullopt;
}

} // namespace vant::cli::parser
