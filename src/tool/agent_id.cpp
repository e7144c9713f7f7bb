/*
 * Checks agent ids. is_valid_agent_id is the character test alone; agent_id_fault adds the file
 * system's name-length limit and words a message for whichever check fails.
 */
#include "tool/agent_id.hpp"

#include "support/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vant::tool {

bool is_valid_agent_id(std::string_view id) {
    // These are plain ASCII ranges, so every byte of a non-ASCII UTF-8 letter fails.
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    };
    // "." and ".." pass the character test, so they are refused here by name.
    return !id.empty() && id != "." && id != ".." && std::all_of(id.begin(), id.end(), allowed);
}

std::optional<std::string> agent_id_fault(std::string_view id, std::size_t longest_name,
                                          std::string_view suffix) {
    if (!is_valid_agent_id(id)) {
        return fmt::format("agent ids are letters, digits, '.', '_' and '-', got '{}'", utf8::printable(id));
    }
    // Every allowed character is one byte, so the byte count equals the character count.
    if (id.size() + suffix.size() <= longest_name) {
        return std::nullopt;
    }
    // Example: a limit of 255 with a 7-character suffix gives 248; a suffix as long as the limit
    // gives 0 instead of wrapping below zero.
    const auto longest_id = longest_name > suffix.size() ? longest_name - suffix.size() : 0;
    if (suffix.empty()) {
        return fmt::format(
            "agent ids are at most {} characters here, as long as the file system's names; got {}",
            longest_id, id.size());
    }
    return fmt::format("agent ids are at most {} characters here: the file system's names hold {}, and vant "
                       "adds '{}'; got {}",
                       longest_id, longest_name, suffix, id.size());
}

} // namespace vant::tool
