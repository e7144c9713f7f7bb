#pragma once

// What matching or reading a command line gives instead of a result. Help and version requests
// are outcomes of their own kinds: they end the parse like an error, but the tool prints them as
// its answer.
//
// Formatted with fmt (`fmt::format("{}", error)`), an error gives its message: one line for a
// fault, the help text or the version line for those requests. `rendered()` is what the tool
// prints: the message set into the parser's layout with the usage of the command concerned.

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace vant::cli::parser {

enum class ErrorKind {
    display_help,
    display_version,
    unknown_argument,
    invalid_subcommand,
    missing_subcommand,
    missing_required_argument,
    invalid_value,
    wrong_number_of_values,
    argument_conflict,
};

class Error {
  public:
    // An error of that kind carrying that text, rendered without any usage.
    static Error make(ErrorKind kind, std::string message);
    // A help or version request, which renders as its text alone.
    static Error request(ErrorKind kind, std::string text);
    // A fault set into the layout with the usage of the command it concerns.
    static Error with_usage(ErrorKind kind, std::string message, std::string_view usage);

    ErrorKind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    const std::string& rendered() const { return rendered_; }

  private:
    Error(ErrorKind kind, std::string message, std::string rendered)
        : kind_(kind)
        , message_(std::move(message))
        , rendered_(std::move(rendered)) {}

    ErrorKind kind_;
    std::string message_;
    std::string rendered_;
};

} // namespace vant::cli::parser

template <>
struct fmt::formatter<vant::cli::parser::Error> : fmt::formatter<std::string_view> {
    auto format(const vant::cli::parser::Error& error, fmt::format_context& context) const {
        return fmt::formatter<std::string_view>::format(error.message(), context);
    }
};
