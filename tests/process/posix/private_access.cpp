/*
 * Tells whether a directory's permissions are exactly owner read, write and execute, with nothing
 * for group or others.
 */
#include "process/private_access.hpp"

namespace vant::process::testing {

bool is_private_to_us(const std::filesystem::path& directory) {
    return std::filesystem::status(directory).permissions() == std::filesystem::perms::owner_all;
}

} // namespace vant::process::testing
