/*
 * Resolves a path through std::filesystem::canonical, giving nothing instead of an error when it
 * leads to no existing file.
 */
#include "handoff/resolved_path.hpp"

#include <system_error>

namespace vant::handoff {

std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path) {
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return canonical;
}

} // namespace vant::handoff
