#pragma once

#include <string_view>

namespace vant::harness {

// Names the calling thread for debuggers and process listings, cut to what the platform keeps.
void name_current_thread(std::string_view name);

} // namespace vant::harness
