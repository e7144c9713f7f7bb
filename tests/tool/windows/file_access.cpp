#include "file_access.hpp"

#include "process/private_access.hpp"

namespace vant::tool::testing {

// A file's access list reads as a directory's does.
bool is_owner_only(const std::filesystem::path& file) {
    return process::testing::is_private_to_us(file);
}

} // namespace vant::tool::testing
