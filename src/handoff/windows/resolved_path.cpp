#include "handoff/resolved_path.hpp"

#include "support/windows/handle.hpp"

#include <windows.h>
#include <string>

namespace vant::handoff {

// The standard library's canonical() keeps the letter case as written; the final path of an open
// handle comes from the file system.
std::optional<std::filesystem::path> resolved_path(const std::filesystem::path& path) {
    const windows::Handle file(CreateFileW(path.c_str(), 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.is_open()) {
        return std::nullopt;
    }
    std::wstring resolved(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(
            file.get(), resolved.data(), static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < resolved.size()) {
            resolved.resize(length);
            return std::filesystem::path(resolved);
        }
        // Too small: the length asked for counts the terminating zero.
        resolved.resize(length);
    }
}

} // namespace vant::handoff
