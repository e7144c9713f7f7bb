#pragma once

#include <string>

namespace vant::tool {

// A fresh random session id in the UUID form Claude Code uses.
std::string new_session_id();

} // namespace vant::tool
