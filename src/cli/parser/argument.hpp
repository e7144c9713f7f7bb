#pragma once

// One argument of a command, as a constant: its id, under which the matches hold its values, and
// the settings that decide how words fill it. Its action follows from them: a flag is set true by
// its presence and takes no value, an argument of one or more values appends each value in the
// order given, any other stores the one value given.
//
// An argument without a long and a short option is positional; positional arguments take their
// positions in the order of their command's list.

#include "cli/parser/values.hpp"

#include <optional>
#include <string_view>

namespace vant::cli::parser {

struct Argument {
    std::string_view id{};
    // How help, usage and messages name its value, and a positional itself.
    std::string_view value_name{};
    ValueType type = ValueType::text;
    std::string_view long_option{}; // without its dashes
    char short_option = '\0';
    bool required = false;
    // For the last positional: it takes every later value.
    bool one_or_more = false;
    // For a last positional of one or more values: once it has its first value, every later word on
    // the command line is a further value, also one that begins with a dash.
    bool trailing_values = false;
    // A text read like a given value when the argument is not given.
    std::optional<std::string_view> default_value{};
    // Binds both ways: the two arguments are rejected together in either order.
    std::string_view conflicts_with{};
    std::string_view help{};

    constexpr bool positional() const { return long_option.empty() && short_option == '\0'; }
    constexpr bool flag() const { return type == ValueType::flag; }
};

} // namespace vant::cli::parser
