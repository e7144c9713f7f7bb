/*
 * Collects a child's program, arguments, environment changes and time limit through chained
 * setters, and renders the whole as a shell line for people; a name lives in at most one of the
 * set and removed lists, so the later call for it wins.
 */
#include "process/command.hpp"

#include "support/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vant::process {

Command& Command::arg(std::string argument) {
    arguments_.push_back(std::move(argument));
    return *this;
}

Command& Command::args(const std::vector<std::string>& arguments) {
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
    return *this;
}

Command& Command::env(std::string name, std::string value) {
    std::erase(removed_environment_, name);
    const auto same_name = [&](const EnvironmentVariable& variable) { return variable.name == name; };
    // Replaces the value in place, keeping the position the name first had.
    if (auto existing = std::ranges::find_if(environment_, same_name); existing != environment_.end()) {
        existing->value = std::move(value);
    } else {
        environment_.push_back({std::move(name), std::move(value)});
    }
    return *this;
}

Command& Command::env_remove(std::string name) {
    // Drops any value set for the name and lists the name once, however often it is removed.
    std::erase_if(environment_, [&](const EnvironmentVariable& variable) { return variable.name == name; });
    if (std::ranges::find(removed_environment_, name) == removed_environment_.end()) {
        removed_environment_.push_back(std::move(name));
    }
    return *this;
}

Command& Command::time_limit(std::chrono::milliseconds limit) {
    time_limit_ = limit;
    return *this;
}

namespace {

// Single quotes keep everything but a single quote, which is closed, escaped and reopened.
std::string shell_word(std::string_view word) {
    constexpr std::string_view safe_marks = "@%+=:,./_-";
    // Plain means non-empty and only letters, digits and these marks; an empty word becomes ''.
    const bool plain = !word.empty() && std::ranges::all_of(word, [&](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               safe_marks.find(c) != std::string_view::npos;
    });
    if (plain) {
        return std::string(word);
    }
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            // Example: it's becomes 'it'\''s'.
            quoted += R"('\'')";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

} // namespace

std::string command_line(const Command& command) {
    std::vector<std::string> words;
    // The env prefix appears only when some variable is left out; set variables alone read as
    // shell assignments before the program.
    if (!command.removed_environment().empty()) {
        words.emplace_back("env");
    }
    for (const std::string& name : command.removed_environment()) {
        words.push_back(fmt::format("-u {}", shell_word(name)));
    }
    for (const EnvironmentVariable& variable : command.environment()) {
        // Only the value is quoted; the name goes in as given.
        words.push_back(fmt::format("{}={}", variable.name, shell_word(variable.value)));
    }
    words.push_back(shell_word(utf8::path_text(command.program())));
    for (const std::string& argument : command.arguments()) {
        words.push_back(shell_word(argument));
    }
    return fmt::format("{}", fmt::join(words, " "));
}

} // namespace vant::process
