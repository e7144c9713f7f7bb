#include "tool/files.hpp"

#include "tool/platform/process.hpp"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace vant::tool {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        return std::nullopt;
    }
    return content;
}

Outcome write_file_atomically(const std::filesystem::path& path, std::string_view content) {
    auto staging = path;
    staging.replace_filename("." + path.filename().string() + "." +
                             std::to_string(platform::current_process_id()));
    {
        errno = 0;
        std::ofstream file(staging, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        file.close();
        if (!file) {
            const std::error_code error(errno != 0 ? errno : EIO, std::generic_category());
            std::error_code ignored;
            std::filesystem::remove(staging, ignored);
            return Unexpected(error);
        }
    }
    std::error_code error;
    std::filesystem::rename(staging, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(staging, ignored);
        return Unexpected(error);
    }
    return Done{};
}

Outcome make_directories(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return Unexpected(error);
    }
    return Done{};
}

} // namespace vant::tool
