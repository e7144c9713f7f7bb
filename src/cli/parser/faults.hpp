#pragma once

// The message of every fault that matching or reading a command line can find, each defined here
// once. A word from the command line is quoted as printable text: bytes that are no UTF-8 show as
// U+FFFD and control characters escaped, so that a message stays on one line and cannot steer the
// terminal. Names from the definition are shown as they stand.

#include <span>
#include <string>
#include <string_view>

namespace vant::cli::parser::faults {

std::string unrecognized_subcommand(std::string_view word);
std::string missing_subcommand();
std::string missing_required(std::span<const std::string> names);
std::string not_expected(std::span<const std::string> words);
std::string invalid_value(std::string_view word, std::string_view name, std::string_view expected);
std::string value_for_flag(std::string_view word, std::string_view name);
std::string value_missing(std::string_view name);
std::string given_twice(std::string_view name);
std::string conflict(std::string_view name, std::string_view other);

} // namespace vant::cli::parser::faults
