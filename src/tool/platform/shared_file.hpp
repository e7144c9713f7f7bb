#pragma once

// Files opened so that they never stand in another process's way. The host and other agents replace
// the manifest and perch records in one step (a rename over the old file) and remove ready markers at
// any time; on Windows both fail for as long as someone holds the file open without allowing its
// deletion. Each file opened here allows it, and goes on reading what it opened.

#include "support/expected.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vant::tool::platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// The file, to read its bytes from the start.
Expected<OpenFile, std::error_code> open_for_reading(const std::filesystem::path& path);

// The file, to add bytes at its end; made empty where there is none.
Expected<OpenFile, std::error_code> open_for_appending(const std::filesystem::path& path);

} // namespace vant::tool::platform
