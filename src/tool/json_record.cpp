#include "tool/json_record.hpp"

#include "support/bounded_json.hpp"
#include "tool/files.hpp"

namespace vant::tool {

namespace {

// Records hold a few fields and lists; far more than any of them needs.
constexpr std::uintmax_t record_size_limit = 1 << 20;

} // namespace

Expected<std::optional<nlohmann::ordered_json>, std::string> read_record(const platform::Directory& directory,
                                                                         const std::filesystem::path& name) {
    const auto text = read_file(directory, name, record_size_limit);
    if (!text) {
        if (text.error().code == std::errc::no_such_file_or_directory) {
            return std::optional<nlohmann::ordered_json>();
        }
        return Unexpected(text.error().message());
    }
    auto record = read_json(*text);
    if (!record) {
        return Unexpected(located(directory.path() / name, record.error()));
    }
    if (!record->is_object()) {
        return Unexpected(located(directory.path() / name, "not a JSON object"));
    }
    return std::optional(std::move(*record));
}

} // namespace vant::tool
