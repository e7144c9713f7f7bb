#include "tool/files.hpp"

#include "tool/platform/process.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <fstream>

namespace vant::tool {

namespace {

// A file stream reports no error code; the C library beneath it leaves one in errno.
std::error_code stream_error() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

} // namespace

Expected<std::string, std::error_code> read_file(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return Unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (error) {
        return Unexpected(error);
    }
    // A directory, device or pipe where a file belongs is no file to read: a pipe would never end.
    if (!std::filesystem::is_regular_file(status)) {
        return Unexpected(std::make_error_code(
            std::filesystem::is_directory(status) ? std::errc::is_a_directory : std::errc::invalid_argument));
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return Unexpected(error);
    }
    if (size > limit) {
        return Unexpected(std::make_error_code(std::errc::file_too_large));
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Unexpected(stream_error());
    }
    // Read as much as there was when the size was taken, so a file that grows meanwhile cannot make
    // this read more than the limit.
    std::string content(static_cast<std::size_t>(size), '\0');
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    if (file.bad()) {
        return Unexpected(stream_error());
    }
    content.resize(static_cast<std::size_t>(file.gcount()));
    return content;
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
            const auto error = stream_error();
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

Outcome touch(const std::filesystem::path& path) {
    errno = 0;
    const std::ofstream file(path, std::ios::binary | std::ios::app);
    if (!file) {
        return Unexpected(stream_error());
    }
    return Done{};
}

} // namespace vant::tool
