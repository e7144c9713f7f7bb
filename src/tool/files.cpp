#include "tool/files.hpp"

#include "tool/platform/process.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace vant::tool {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    // A directory or device where a file belongs reads as no file, not as a failure to stop on.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // Copying the buffer fails when it copies nothing, so an empty file is told apart first.
    std::ostringstream content;
    if (file.peek() != std::ifstream::traits_type::eof() && !(content << file.rdbuf())) {
        return std::nullopt;
    }
    return file.bad() ? std::nullopt : std::optional(std::move(content).str());
}

Outcome write_file_atomically(const std::filesystem::path& path, std::string_view content) {
    auto staging = path;
    staging.replace_filename(fmt::format(".{}.{}", path.filename().string(), platform::current_process_id()));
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

Outcome outcome_of(const std::error_code& error) {
    if (error) {
        return Unexpected(error);
    }
    return Done{};
}

Outcome make_directories(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return outcome_of(error);
}

} // namespace vant::tool
