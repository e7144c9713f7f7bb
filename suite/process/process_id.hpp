#pragma once

#include <cstdint>

namespace vant::process {

// The id of this test program's process, as a perch names its listener.
std::uint32_t current_process_id();

} // namespace vant::process
