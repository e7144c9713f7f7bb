/*
 * Tells whether a file's mode grants group and others no permission bits.
 */
#include "file_access.hpp"

#include <sys/stat.h>

namespace vant::tool::testing {

bool is_owner_only(const std::filesystem::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && (status.st_mode & 077) == 0;
}

} // namespace vant::tool::testing
