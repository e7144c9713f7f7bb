#include "tool/perch/perch.hpp"

#include "support/utf8.hpp"
#include "tool/json_record.hpp"
#include "tool/platform/process.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace vant::tool {

namespace {

std::string utc_now() {
    return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", fmt::gmtime(std::time(nullptr)));
}

} // namespace

std::optional<std::string_view> field_not_utf8(const PerchRecord& record) {
    const std::pair<std::string_view, const std::string&> fields[] = {
        {"vant_id", record.vant_id},
        {"mode", record.mode},
        {"session_id", record.session_id},
        {"state", record.state},
    };
    for (const auto& [name, text] : fields) {
        if (!utf8::is_valid(text)) {
            return name;
        }
    }
    return std::nullopt;
}

bool Perch::exists() const {
    std::error_code error;
    return std::filesystem::is_directory(directory_, error);
}

Expected<std::optional<nlohmann::ordered_json>, std::string> Perch::read_info() const {
    return read_record(info_file());
}

std::optional<std::uint64_t> Perch::live_process() const {
    const auto info = read_info();
    if (!info || !*info) {
        return std::nullopt;
    }
    const auto pid = (*info)->find("pid");
    if (pid == (*info)->end() || !pid->is_number_unsigned()) {
        return std::nullopt;
    }
    const auto id = pid->get<std::uint64_t>();
    if (!platform::is_process_alive(id)) {
        return std::nullopt;
    }
    return id;
}

bool Perch::is_online() const {
    std::error_code error;
    return std::filesystem::exists(ready_marker(), error) && live_process().has_value();
}

std::size_t Perch::pending_messages() const {
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator entry(inbox(), error), end; !error && entry != end;
         entry.increment(error)) {
        count += entry->is_regular_file(error) ? 1 : 0;
    }
    return count;
}

Outcome Perch::prepare() const {
    return make_directories(inbox());
}

Outcome Perch::reset() const {
    std::error_code error;
    std::filesystem::remove_all(inbox(), error);
    if (auto removed = outcome_of(error); !removed) {
        return removed;
    }
    if (auto cleared = clear_ready(); !cleared) {
        return cleared;
    }
    return prepare();
}

Expected<Done, std::string> Perch::go_online(const PerchRecord& record) const {
    auto stored = read_info();
    if (!stored) {
        return Unexpected(fmt::format("{}: {}; left as it is", utf8::path_text(info_file()), stored.error()));
    }
    std::error_code error;
    const bool was_ready = std::filesystem::exists(ready_marker(), error);
    if (auto marked = touch(ready_marker()); !marked) {
        return Unexpected(fmt::format("{}: {}", utf8::path_text(ready_marker()), marked.error().message()));
    }
    auto info = std::move(*stored).value_or(nlohmann::ordered_json::object());
    info["vant_id"] = record.vant_id;
    info["started"] = utc_now();
    info["mode"] = record.mode;
    info["pid"] = record.pid;
    info["session_id"] = record.session_id;
    info["state"] = record.state;
    if (auto written = write_file_atomically(info_file(), info.dump()); !written) {
        if (!was_ready) {
            (void)clear_ready();
        }
        return Unexpected(fmt::format("{}: {}", utf8::path_text(info_file()), written.error().message()));
    }
    return Done{};
}

Outcome Perch::clear_ready() const {
    std::error_code error;
    std::filesystem::remove(ready_marker(), error);
    return outcome_of(error);
}

Perch perch_of(const Locations& locations, std::string_view id) {
    return Perch(locations.vantery() / id);
}

Perch nested_perch_of(const Locations& locations, std::string_view parent, std::string_view id) {
    return Perch(locations.vantery() / parent / "nested" / id);
}

std::string psyche_id_of(std::string_view agent_id) {
    return std::string(agent_id) + "-psyche";
}

std::vector<NamedPerch> vantery_perches(const Locations& locations) {
    std::vector<NamedPerch> perches;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(locations.vantery(), error), end; !error && entry != end;
         entry.increment(error)) {
        Perch perch(entry->path());
        std::error_code ignored;
        if (entry->is_directory(ignored) && std::filesystem::exists(perch.info_file(), ignored)) {
            perches.push_back({utf8::path_text(entry->path().filename()), std::move(perch)});
        }
    }
    std::sort(perches.begin(), perches.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return perches;
}

} // namespace vant::tool
