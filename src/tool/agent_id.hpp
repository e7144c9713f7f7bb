#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vant::tool {

// An agent id names a directory under the vantery, so it must stay one plain path component:
// letters, digits, '.', '_' and '-', and neither "." nor "..".
bool is_valid_agent_id(std::string_view id);

// Why `id` cannot be the id of an agent whose perches are named by the id with up to `suffix` added,
// in a file system that takes names of at most `longest_name` characters: a message that shows the
// id as printable text. Nothing when it can.
std::optional<std::string> agent_id_fault(std::string_view id, std::size_t longest_name,
                                          std::string_view suffix = {});

} // namespace vant::tool
