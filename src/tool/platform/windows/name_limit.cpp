#include "tool/platform/name_limit.hpp"

#include <windows.h>
#include <vector>

namespace vant::tool::platform {

// The limit is the volume's; its root can be told from a path that does not exist yet.
std::size_t longest_file_name(const std::filesystem::path& place) {
    constexpr std::size_t usual = 255;
    std::vector<wchar_t> root(place.native().size() + 2);
    DWORD longest = 0;
    if (!GetVolumePathNameW(place.c_str(), root.data(), static_cast<DWORD>(root.size())) ||
        !GetVolumeInformationW(root.data(), nullptr, 0, nullptr, &longest, nullptr, nullptr, 0) ||
        longest == 0) {
        return usual;
    }
    return longest;
}

} // namespace vant::tool::platform
