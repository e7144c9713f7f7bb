/*
 * Builds the path of the host's installed-plugins manifest under a given home directory.
 */
#include "handoff/locations.hpp"

namespace vant::handoff {

std::filesystem::path manifest_path(const std::filesystem::path& home) {
    return home / ".claude" / "plugins" / "installed_plugins.json";
}

} // namespace vant::handoff
