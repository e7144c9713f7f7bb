/*
 * Reads and writes JSON object records through the bounded file helpers. One cap of 1 << 20 =
 * 1048576 bytes holds both ways, so anything written can be read back. Errors come back as text
 * that names the file's path first.
 */
#include "tool/json_record.hpp"

#include "support/bounded_json.hpp"
#include "tool/files.hpp"

#include <fmt/format.h>

namespace vant::tool {

namespace {

// Records hold a few fields and lists; far more than any of them needs.
constexpr std::uintmax_t record_size_limit = 1 << 20;

} // namespace

Expected<std::optional<nlohmann::ordered_json>, std::string> read_record(const platform::Directory& directory,
                                                                         const std::filesystem::path& name) {
    const auto text = read_file(directory, name, record_size_limit);
    if (!text) {
        // A missing file is no error: it gives an empty optional for a record not yet made. Any
        // other failure, a file over the cap among them, is an error.
        if (text.error().code == std::errc::no_such_file_or_directory) {
            return std::optional<nlohmann::ordered_json>();
        }
        return Unexpected(text.error().message());
    }
    auto record = read_json(*text);
    if (!record) {
        return Unexpected(located(directory.path() / name, record.error()));
    }
    // Valid JSON that is an array, a string or a number is refused, so callers can always look up
    // keys.
    if (!record->is_object()) {
        return Unexpected(located(directory.path() / name, "not a JSON object"));
    }
    return std::optional(std::move(*record));
}

Expected<Done, std::string> write_record(const platform::Directory& directory,
                                         const std::filesystem::path& name,
                                         const nlohmann::ordered_json& record) {
    const auto text = record.dump();
    // Checked before anything is written: the compact dump is exactly the bytes that read_file
    // would later have to take back.
    if (text.size() > record_size_limit) {
        return Unexpected(
            located(directory.path() / name,
                    fmt::format("would grow to {} bytes, past the {} that can be read back; left "
                                "as it was",
                                text.size(), record_size_limit)));
    }
    if (auto written = write_file_atomically(directory, name, text); !written) {
        return Unexpected(written.error().message());
    }
    return Done{};
}

} // namespace vant::tool
