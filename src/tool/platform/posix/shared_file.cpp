#include "tool/platform/shared_file.hpp"

#include <cerrno>

namespace vant::tool::platform {

namespace {

// "e": close-on-exec, so that the program a run is handed over to never inherits the file.
Expected<OpenFile, std::error_code> open(const std::filesystem::path& path, const char* mode) {
    OpenFile file(std::fopen(path.c_str(), mode));
    if (!file) {
        return Unexpected(std::error_code(errno, std::generic_category()));
    }
    return file;
}

} // namespace

// A POSIX file stands in nobody's way: a rename over it or its removal leaves our descriptor on the
// file as it was.
Expected<OpenFile, std::error_code> open_for_reading(const std::filesystem::path& path) {
    return open(path, "rbe");
}

Expected<OpenFile, std::error_code> open_for_appending(const std::filesystem::path& path) {
    return open(path, "abe");
}

} // namespace vant::tool::platform
