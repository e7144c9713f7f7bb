#include "tool/platform/shared_file.hpp"

#include "support/windows/handle.hpp"

#include <windows.h>
#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace vant::tool::platform {

namespace {

// The C library's own fopen shares a file for reading and writing, never for deletion; so the file
// is opened here and handed to the C library afterwards.
Expected<OpenFile, std::error_code> open(const std::filesystem::path& path, DWORD access, DWORD disposition,
                                         int descriptor_flags, const char* mode) {
    windows::Handle handle(CreateFileW(path.c_str(), access,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.is_open()) {
        return Unexpected(windows::last_error());
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle.get()), descriptor_flags);
    if (descriptor < 0) {
        return Unexpected(std::error_code(errno, std::generic_category()));
    }
    // The descriptor owns the handle now, and the stream the descriptor.
    handle.release();
    OpenFile file(_fdopen(descriptor, mode));
    if (!file) {
        const std::error_code error(errno, std::generic_category());
        _close(descriptor);
        return Unexpected(error);
    }
    return file;
}

} // namespace

Expected<OpenFile, std::error_code> open_for_reading(const std::filesystem::path& path) {
    return open(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY | _O_BINARY, "rb");
}

Expected<OpenFile, std::error_code> open_for_appending(const std::filesystem::path& path) {
    return open(path, FILE_APPEND_DATA, OPEN_ALWAYS, _O_APPEND | _O_BINARY, "ab");
}

} // namespace vant::tool::platform
