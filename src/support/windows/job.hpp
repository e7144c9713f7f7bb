#pragma once

// A job object is Windows' process group: every process in it can be ended at once, and with
// kill-on-close the job ends them by itself when its last handle closes, also when its owner dies.

#include "support/expected.hpp"
#include "support/windows/handle.hpp"

#include <windows.h>
#include <system_error>

namespace vant::windows {

// A new job that ends its processes when its last handle closes, with `limits` (JOB_OBJECT_LIMIT_*)
// besides.
Expected<Handle, std::error_code> new_kill_on_close_job(DWORD limits);

} // namespace vant::windows
