#include "process/temp_dir.hpp"

#include <cerrno>
#include <stdlib.h>
#include <string>

namespace vant::process {

// mkdtemp picks the random name and creates the directory in one step, readable by us alone.
Expected<TempDir, std::error_code> TempDir::create() {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
    if (error) {
        return Unexpected(error);
    }
    std::string name = (parent / "vant-test-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
        return Unexpected(std::error_code(errno, std::generic_category()));
    }
    return TempDir(std::move(name));
}

} // namespace vant::process
