#pragma once

// A directory of one's own under the system's temporary directory, with a unique, random name, inside
// the directory of this process there (run_directory.hpp). It is removed with everything in it when
// released, on a test's failure as on its success; a removal that fails (a file still held open) is
// ignored and leaves the directory behind until the process ends. While it exists it is in the live
// register, so that an interrupted run removes it too.

#include "process/live_register.hpp"
#include "support/expected.hpp"

#include <filesystem>
#include <optional>
#include <system_error>

namespace vant::process {

class TempDir {
  public:
    // The path is absolute, whatever the system's temporary directory is set to. Refused once the run
    // is interrupted.
    static Expected<TempDir, std::error_code> create();

    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }

  private:
    TempDir(std::filesystem::path path, Registration registration)
        : path_(std::move(path))
        , registration_(std::move(registration)) {}

    void remove() noexcept;

    std::filesystem::path path_; // empty once moved from
    std::optional<Registration> registration_;
};

} // namespace vant::process
