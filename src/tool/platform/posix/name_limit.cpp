/*
 * Asks pathconf for the longest file name under a path, trying parents while it is missing;
 * NAME_MAX otherwise.
 */
#include "tool/platform/name_limit.hpp"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace vant::tool::platform {

std::size_t longest_file_name(const std::filesystem::path& place) {
    for (auto at = place; !at.empty(); at = at.parent_path()) {
        errno = 0;
        if (const long longest = ::pathconf(at.c_str(), _PC_NAME_MAX); longest > 0) {
            return static_cast<std::size_t>(longest);
        }
        // Stops at any other error, or at the root, whose parent is itself.
        if ((errno != ENOENT && errno != ENOTDIR) || at == at.parent_path()) {
            break;
        }
    }
    return NAME_MAX;
}

} // namespace vant::tool::platform
