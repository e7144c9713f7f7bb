#include "process/process_id.hpp"

#include <windows.h>

namespace vant::process {

std::uint32_t current_process_id() {
    return GetCurrentProcessId();
}

} // namespace vant::process
