#pragma once

// Records that other programs write too (perch records, the live-agent record): JSON objects read
// within bounds, so that no such file can stall or crash the tool.

#include "support/expected.hpp"
#include "tool/platform/directory.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace vant::tool {

// The object of the record `name` in the directory, nothing when no file is there, or why the file
// there cannot be read as one, the file named first.
Expected<std::optional<nlohmann::ordered_json>, std::string> read_record(const platform::Directory& directory,
                                                                         const std::filesystem::path& name);

} // namespace vant::tool
