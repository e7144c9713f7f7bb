#pragma once

#include "support/expected.hpp"

#include <windows.h>
#include <memory>
#include <system_error>

namespace vant::windows {

// A security descriptor in memory that LocalFree releases.
struct LocalFreeing {
    void operator()(void* memory) const { LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalFreeing>;

// A descriptor for a file to make: its access list admits the user that this process runs as, and
// no one else, and takes nothing over from the directory it is made in.
Expected<SecurityDescriptor, std::error_code> owner_only_descriptor();

} // namespace vant::windows
