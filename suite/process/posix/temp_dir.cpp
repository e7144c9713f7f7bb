#include "process/private_directory.hpp"

#include <cerrno>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>

namespace vant::process {

// mkdtemp picks the random name and creates the directory in one step, readable by us alone.
Expected<std::filesystem::path, std::error_code> make_private_directory(const std::filesystem::path& parent,
                                                                        std::string_view prefix) {
    std::string name = (parent / prefix).string() + "XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
        return Unexpected(std::error_code(errno, std::generic_category()));
    }
    return std::filesystem::path(std::move(name));
}

Expected<std::filesystem::path, std::error_code>
make_private_directory_at(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0) {
        return Unexpected(std::error_code(errno, std::generic_category()));
    }
    return path;
}

} // namespace vant::process
