#include "tool/files.hpp"

#include "tool/platform/process.hpp"
#include "tool/platform/shared_file.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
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
    const auto file = platform::open_for_reading(path);
    if (!file) {
        return Unexpected(file.error());
    }
    // Read as much as there was when the size was taken, so a file that grows meanwhile cannot make
    // this read more than the limit.
    std::string content(static_cast<std::size_t>(size), '\0');
    errno = 0;
    content.resize(std::fread(content.data(), 1, content.size(), file->get()));
    if (std::ferror(file->get()) != 0) {
        return Unexpected(stream_error());
    }
    return content;
}

Outcome write_file_atomically(const std::filesystem::path& path, std::string_view content) {
    // A name of this process's own beside the file: nobody else opens it, and the rename stays on
    // one file system.
    auto staging_name = std::filesystem::path(".");
    staging_name += path.filename();
    staging_name += fmt::format(".{}", platform::current_process_id());
    const auto staging = path.parent_path() / staging_name;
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
    const auto file = platform::open_for_appending(path);
    if (!file) {
        return Unexpected(file.error());
    }
    return Done{};
}

} // namespace vant::tool
