/*
 * Builds each fault message from fixed English wording. Every command-line word passes through
 * utf8::printable before it is quoted, while names from the definition are inserted as given.
 * List-taking messages join their items with single spaces and choose singular or plural wording
 * by the item count.
 */
#include "cli/parser/faults.hpp"

#include "support/utf8.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <ranges>

namespace vant::cli::parser::faults {
namespace {

// "argument was" for one name, "arguments were" for more.
std::string_view arguments_were(std::size_t count) {
    // Any count other than above one, including zero, takes the singular wording.
    return count > 1 ? "arguments were" : "argument was";
}

} // namespace

std::string unrecognized_subcommand(std::string_view word) {
    return fmt::format("the subcommand '{}' wasn't recognized", utf8::printable(word));
}

std::string missing_subcommand() {
    return "a subcommand is required but one was not provided";
}

std::string missing_required(std::span<const std::string> names) {
    return fmt::format("the following required {} not provided: {}", arguments_were(names.size()),
                       fmt::join(names, " "));
}

std::string not_expected(std::span<const std::string> words) {
    // Each word is made printable on its own, then all are joined with spaces.
    return fmt::format("the following {} not expected: {}", arguments_were(words.size()),
                       fmt::join(words | std::views::transform(utf8::printable), " "));
}

std::string invalid_value(std::string_view word, std::string_view name, std::string_view expected) {
    return fmt::format("invalid value '{}' for {}: expected {}", utf8::printable(word), name, expected);
}

std::string value_for_flag(std::string_view word, std::string_view name) {
    return fmt::format("unexpected value '{}' for {}: a flag takes no value", utf8::printable(word), name);
}

std::string value_missing(std::string_view name) {
    return fmt::format("a value is required for {} but none was supplied", name);
}

std::string given_twice(std::string_view name) {
    return fmt::format("the argument {} cannot be used multiple times", name);
}

std::string conflict(std::string_view name, std::string_view other) {
    return fmt::format("the argument {} cannot be used with {}", name, other);
}

} // namespace vant::cli::parser::faults
