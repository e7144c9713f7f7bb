#pragma once

// One argument of a command, built before it is attached. Its action follows from its settings: a
// flag is set true by its presence and takes no value, an argument of one or more values appends
// each value in the order given, any other stores the one value given.
//
// An argument without a long and a short option is positional; positional arguments take their
// positions in the order they are attached.

#include "cli/parser/values.hpp"

#include <optional>
#include <string>

namespace vant::cli::parser {

class Argument {
  public:
    explicit Argument(std::string id)
        : id_(std::move(id)) {}

    Argument& value_name(std::string name) {
        value_name_ = std::move(name);
        return *this;
    }
    Argument& required(bool required) {
        required_ = required;
        return *this;
    }
    // For the last positional: it takes every later value.
    Argument& one_or_more() {
        one_or_more_ = true;
        return *this;
    }
    Argument& value_type(ValueType type) {
        type_ = type;
        return *this;
    }
    Argument& help(std::string text) {
        help_ = std::move(text);
        return *this;
    }
    Argument& long_option(std::string name) {
        long_option_ = std::move(name);
        return *this;
    }
    Argument& short_option(char name) {
        short_option_ = name;
        return *this;
    }
    // A text parsed like a given value when the argument is not given.
    Argument& default_value(std::string text) {
        default_value_ = std::move(text);
        return *this;
    }
    // Binds both ways: the two arguments are rejected together in either order.
    Argument& conflicts_with(std::string id) {
        conflicts_with_ = std::move(id);
        return *this;
    }
    // For a last positional of one or more values: once it has its first value, every later word
    // on the command line is a further value, also one that begins with a dash.
    Argument& trailing_values() {
        trailing_values_ = true;
        return *this;
    }

  private:
    friend class Command;

    std::string id_;
    std::string value_name_;
    bool required_ = false;
    bool one_or_more_ = false;
    ValueType type_ = ValueType::text;
    std::string help_;
    std::string long_option_;
    char short_option_ = '\0';
    std::optional<std::string> default_value_;
    std::string conflicts_with_;
    bool trailing_values_ = false;
};

} // namespace vant::cli::parser
