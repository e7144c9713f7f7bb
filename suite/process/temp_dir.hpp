#pragma once

// A directory of one's own under the system's temporary directory, with a unique, random name. It
// is removed with everything in it when released, on a test's failure as on its success; a removal
// that fails (a file still held open) is ignored and leaves the directory behind.

#include "support/expected.hpp"

#include <filesystem>
#include <system_error>

namespace vant::process {

class TempDir {
  public:
    static Expected<TempDir, std::error_code> create();

    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }

  private:
    explicit TempDir(std::filesystem::path path)
        : path_(std::move(path)) {}

    void remove() noexcept;

    std::filesystem::path path_; // empty once moved from
};

} // namespace vant::process
