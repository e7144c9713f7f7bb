#include "tool/agent_id.hpp"

#include <algorithm>

namespace vant::tool {

bool is_valid_agent_id(std::string_view id) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    };
    return !id.empty() && id != "." && id != ".." && std::all_of(id.begin(), id.end(), allowed);
}

} // namespace vant::tool
