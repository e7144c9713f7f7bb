#pragma once

#include <string_view>

namespace vant::tool {

// An agent id names a directory under the vantery, so it must stay one plain path component:
// letters, digits, '.', '_' and '-', and neither "." nor "..".
bool is_valid_agent_id(std::string_view id);

} // namespace vant::tool
