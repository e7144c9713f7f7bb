#pragma once

// Paths of the build's own programs, which CMake gives the tests as UTF-8 text.

#include "support/utf8.hpp"

#include <filesystem>
#include <string_view>

namespace vant::testing_support {

// The path that the build names, spelled as the platform writes paths (backslashes on Windows).
inline std::filesystem::path build_path(std::string_view text) {
    return utf8::path_from_text(text).value().make_preferred();
}

} // namespace vant::testing_support
