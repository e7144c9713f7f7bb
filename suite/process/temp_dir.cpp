#include "process/temp_dir.hpp"

#include "process/private_directory.hpp"
#include "process/run_directory.hpp"

#include <utility>

namespace vant::process {

namespace {

// The tool is handed these paths and rightly distrusts a relative one, which it would look up from
// wherever it stands; so they are absolute from the start, even under a relative TMPDIR.
Expected<std::filesystem::path, std::error_code> absolute_temp_directory() {
    std::error_code error;
    const auto directory = std::filesystem::absolute(std::filesystem::temp_directory_path(error), error);
    if (error) {
        return Unexpected(error);
    }
    return directory.lexically_normal();
}

} // namespace

Expected<TempDir, std::error_code> TempDir::create() {
    auto temporary = absolute_temp_directory();
    if (!temporary) {
        return Unexpected(temporary.error());
    }
    auto parent = run_directory_under(*temporary);
    if (!parent) {
        return Unexpected(parent.error());
    }
    std::filesystem::path made;
    auto registration = register_new_directory([&]() -> Expected<std::filesystem::path, std::error_code> {
        auto directory = make_private_directory(*parent, "");
        if (directory) {
            made = *directory;
        }
        return directory;
    });
    if (!registration) {
        return Unexpected(registration.error());
    }
    return TempDir(std::move(made), std::move(registration).value());
}

TempDir::TempDir(TempDir&& other) noexcept
    : path_(std::exchange(other.path_, {}))
    , registration_(std::exchange(other.registration_, std::nullopt)) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
        registration_ = std::exchange(other.registration_, std::nullopt);
    }
    return *this;
}

TempDir::~TempDir() {
    remove();
}

// The directory leaves the live register only once it is gone.
void TempDir::remove() noexcept {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    registration_.reset();
}

} // namespace vant::process
