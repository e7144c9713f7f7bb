#include "tool/startup_handoff.hpp"

#include "handoff/locations.hpp"
#include "handoff/manifest.hpp"
#include "handoff/same_file.hpp"
#include "support/absolute_path.hpp"
#include "support/utf8.hpp"
#include "tool/files.hpp"
#include "tool/output.hpp"
#include "tool/platform/process.hpp"

#include <cstdio>

namespace vant::tool {

namespace {

// Far beyond any host's manifest, which lists a few entries per installed plugin.
constexpr std::uintmax_t manifest_size_limit = std::uintmax_t{64} << 20;

} // namespace

std::optional<std::filesystem::path> pending_handoff(const Locations& locations) {
    const auto manifest_file = handoff::manifest_path(locations.home);
    const auto text = read_file(manifest_file, manifest_size_limit);
    if (!text) {
        if (text.error().code == std::errc::file_too_large) {
            print_to(stderr, "vant: ignoring {}: larger than {} MiB\n", utf8::path_text(manifest_file),
                     manifest_size_limit >> 20);
        }
        return std::nullopt;
    }
    const auto manifest = handoff::parse_manifest(*text);
    if (!manifest) {
        return std::nullopt;
    }
    const auto install_path = handoff::install_path_from_manifest(*manifest);
    if (!install_path) {
        return std::nullopt;
    }
    // A relative directory would be looked up from wherever the user stands, so any checkout could
    // plant the executable that takes over; the host always records absolute paths.
    const auto install_dir = utf8::path_from_text(*install_path);
    if (!install_dir || !is_absolute_path(*install_dir)) {
        return std::nullopt;
    }
    auto candidate = *install_dir / handoff::executable_file_name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(candidate, error) ||
        handoff::is_same_file(candidate, platform::current_executable())) {
        return std::nullopt;
    }
    return candidate;
}

void trampoline(const std::filesystem::path& target, char** arguments) {
    print_to(stderr, "HANDOFF: trampoline -> {}\n", utf8::path_text(target));
    std::fflush(stderr);
    const auto failure = platform::continue_in(target, arguments, {{"QEL_TRAMPOLINE_GUARD", "1"}});
    print_to(stderr, "trampoline {} failed: {}\n", failure.step, failure.reason);
}

} // namespace vant::tool
