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

// Replaces the record `name` in the directory in one step (see write_file_atomically). A record
// larger than `read_record` takes back is refused, and the file there left as it was: written, it
// would lock every later reader out. An error names the file first.
Expected<Done, std::string> write_record(const platform::Directory& directory,
                                         const std::filesystem::path& name,
                                         const nlohmann::ordered_json& record);

} // namespace vant::tool
