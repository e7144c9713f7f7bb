/*
 * Reads and changes the perches in the vantery. Perch holds only the vantery and a relative place,
 * and it opens the directory on demand. OpenPerch then does every read and write through that one
 * open directory, so its inbox, ready marker, info.json and listener lock are all reached relative
 * to it. A listener claims the lock and goes online by writing info.json before the ready marker.
 * Others count a perch as online only when that marker is a file and the recorded process still
 * runs. vantery_perches lists the perches directly under the vantery, sorted by id.
 */
#include "tool/perch/perch.hpp"

#include "support/utf8.hpp"
#include "tool/json_record.hpp"
#include "tool/platform/name_limit.hpp"
#include "tool/platform/process.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace vant::tool {

namespace {

using platform::Creation;
using platform::EntryType;

// These are entry names inside a perch's directory. For the ready marker, whether a file exists is
// all that counts, not what it holds.
const std::filesystem::path inbox_name = "inbox";
const std::filesystem::path ready_name = "ready";
const std::filesystem::path info_name = "info.json";
// Held by the perch's one listener while it runs.
const std::filesystem::path listener_lock_name = ".listener.lock";

// Reckoned from the clock alone: the C library's gmtime reads the time zone files first.
std::string utc_now() {
    using namespace std::chrono;
    // Truncated to whole seconds so no fraction is printed, and split at the day so hh_mm_ss gets
    // less than a day. For example, 90061 s after the epoch is day 1 plus 3661 s, which gives
    // 1970-01-02T01:01:01Z.
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss time(now - day);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

bool is_missing(const FileError& error) {
    return error.code == std::errc::no_such_file_or_directory;
}

} // namespace

std::optional<std::string_view> field_not_utf8(const PerchRecord& record) {
    // Each JSON key is paired with its field, so the name returned is the key as it is stored. The
    // fields are checked in this order and the first invalid one is reported.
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

FileResult<OpenPerch> Perch::open(Creation creation) const {
    auto directory = open_below(vantery_, place_, creation);
    if (!directory) {
        return Unexpected(directory.error());
    }
    return OpenPerch(std::move(*directory));
}

FileResult<platform::Directory> Perch::open_parent(Creation creation) const {
    return open_below(vantery_, place_.parent_path(), creation);
}

FileResult<EntryType> Perch::kind() const {
    const auto parent = open_parent(Creation::open_existing);
    if (!parent) {
        // A missing parent means there is no perch either, so it reports missing instead of an
        // error; any other failure to open the parent is passed on.
        if (is_missing(parent.error())) {
            return EntryType::missing;
        }
        return Unexpected(parent.error());
    }
    // The entry is typed by name inside its parent, so a link at the perch's place shows as a link
    // instead of being followed.
    const auto type = parent->type_of(name());
    if (!type) {
        return Unexpected(FileError{directory(), type.error()});
    }
    return *type;
}

Expected<std::optional<nlohmann::ordered_json>, std::string> OpenPerch::read_info() const {
    return read_record(directory_, info_name);
}

namespace {

// The pid must be an unsigned number. A pid_start that is absent or not unsigned becomes 0, so the
// process is named by its id alone.
std::optional<std::uint64_t> running_process_of(const std::optional<nlohmann::ordered_json>& info) {
    if (!info) {
        return std::nullopt;
    }
    const auto pid = info->find("pid");
    if (pid == info->end() || !pid->is_number_unsigned()) {
        return std::nullopt;
    }
    const auto start = info->find("pid_start");
    const platform::ProcessIdentity named{
        pid->get<std::uint64_t>(),
        start != info->end() && start->is_number_unsigned() ? start->get<std::uint64_t>() : 0};
    if (!platform::is_running(named)) {
        return std::nullopt;
    }
    // The id is returned only when is_running confirms the id and start pair.
    return named.id;
}

} // namespace

std::optional<std::uint64_t> OpenPerch::live_process() const {
    const auto info = read_info();
    // A record that cannot be read is treated like no record, so there is no live process.
    return info ? running_process_of(*info) : std::nullopt;
}

Expected<std::optional<std::uint64_t>, std::string> OpenPerch::listener() const {
    // The marker is checked before the record: an unmarked perch is offline without any read, so
    // an unreadable record matters only once the perch is marked.
    const auto type = directory_.type_of(ready_name);
    if (!type) {
        return Unexpected(FileError{directory() / ready_name, type.error()}.message());
    }
    // Anything but a regular file, such as a directory or link named ready, counts as unmarked.
    if (*type != EntryType::file) {
        return std::optional<std::uint64_t>();
    }
    const auto info = read_info();
    if (!info) {
        return Unexpected(info.error());
    }
    return running_process_of(*info);
}

Expected<bool, std::string> OpenPerch::is_online() const {
    const auto found = listener();
    if (!found) {
        return Unexpected(found.error());
    }
    return found->has_value();
}

FileResult<std::size_t> OpenPerch::pending_messages() const {
    const auto inbox = directory_.directory(inbox_name, Creation::open_existing);
    if (!inbox) {
        // No inbox counts as zero messages, not as an error.
        if (inbox.error() == std::errc::no_such_file_or_directory) {
            return std::size_t{0};
        }
        return Unexpected(FileError{this->inbox(), inbox.error()});
    }
    const auto entries = inbox->entries();
    if (!entries) {
        return Unexpected(FileError{inbox->path(), entries.error()});
    }
    // Only regular files count; subdirectories, links and other entries in the inbox are skipped.
    return static_cast<std::size_t>(std::count_if(
        entries->begin(), entries->end(), [](const auto& entry) { return entry.type == EntryType::file; }));
}

Outcome OpenPerch::prepare() const {
    if (const auto inbox = directory_.directory(inbox_name, Creation::make_if_missing); !inbox) {
        return Unexpected(FileError{this->inbox(), inbox.error()});
    }
    return Done{};
}

Outcome OpenPerch::reset() const {
    // The inbox tree goes first, then the marker, then prepare makes an empty inbox again. The
    // first failure stops there and returns its error.
    if (auto removed = remove_tree(directory_, inbox_name); !removed) {
        return removed;
    }
    if (auto cleared = remove_file(directory_, ready_name); !cleared) {
        return cleared;
    }
    return prepare();
}

// The record names the new listener before the marker says that one is up: a run killed in between
// leaves a perch whose record names a process that has ended, never a marker beside the record of
// whoever listened before.
Expected<OpenPerch::Marker, std::string> OpenPerch::go_online(const PerchRecord& record) const {
    // The record is read before writing so that unknown fields survive, and so the original can be
    // restored if the marker fails.
    const auto stored = read_record(directory_, info_name);
    if (!stored) {
        return Unexpected(fmt::format("{}; left as it is", stored.error()));
    }
    // When there is no record yet, it starts from an empty object.
    auto info = stored->value_or(nlohmann::ordered_json::object());
    info["vant_id"] = record.vant_id;
    info["started"] = utc_now();
    info["mode"] = record.mode;
    info["pid"] = record.listener.id;
    // A start of 0 means unknown, so a pid_start left by an earlier listener is erased and cannot
    // be paired with the new pid.
    if (record.listener.start != 0) {
        info["pid_start"] = record.listener.start;
    } else {
        info.erase("pid_start");
    }
    info["session_id"] = record.session_id;
    info["state"] = record.state;
    if (auto written = write_record(directory_, info_name, info); !written) {
        return Unexpected(written.error());
    }
    // touch tells whether this call created the marker: true maps to made and false to
    // already_there.
    const auto marked = touch(directory_, ready_name);
    if (!marked) {
        // To roll back, the earlier record is written back, or info.json is removed when there was
        // none. Failures of this rollback are ignored, and the marker's error is what is returned.
        if (*stored) {
            (void)write_record(directory_, info_name, **stored);
        } else {
            (void)remove_file(directory_, info_name);
        }
        return Unexpected(marked.error().message());
    }
    return *marked ? Marker::made : Marker::already_there;
}

Outcome OpenPerch::clear_ready() const {
    return remove_file(directory_, ready_name);
}

FileResult<std::optional<platform::File>> OpenPerch::claim_for_listener() const {
    auto lock = directory_.file(listener_lock_name, platform::FileOpening::lock);
    if (!lock) {
        return Unexpected(FileError{listener_lock(), lock.error()});
    }
    // The lock is tried without waiting: false means another listener holds it, which is an empty
    // result, not an error.
    const auto taken = lock->lock();
    if (!taken) {
        return Unexpected(FileError{listener_lock(), taken.error()});
    }
    if (!*taken) {
        return std::optional<platform::File>();
    }
    // The open File goes to the caller, and the lock lasts as long as the caller keeps it open.
    return std::optional<platform::File>(std::move(*lock));
}

std::filesystem::path OpenPerch::listener_lock() const {
    return directory() / listener_lock_name;
}

Perch perch_of(const Locations& locations, std::string_view id) {
    return Perch(locations.vantery(), std::filesystem::path(id));
}

Perch nested_perch_of(const Locations& locations, std::string_view parent, std::string_view id) {
    // For example, parent "a1" and id "b2" give the place "a1/nested/b2" under the vantery.
    return Perch(locations.vantery(), std::filesystem::path(parent) / "nested" / id);
}

std::string psyche_id_of(std::string_view agent_id) {
    // For example, "scout" gives "scout-psyche".
    return std::string(agent_id).append(psyche_suffix);
}

std::size_t longest_perch_name(const Locations& locations) {
    return platform::longest_file_name(locations.vantery());
}

FileResult<Perches> vantery_perches(const Locations& locations) {
    Perches found;
    const auto vantery = platform::Directory::open(locations.vantery(), Creation::open_existing);
    if (!vantery) {
        // A missing vantery yields an empty result, not an error.
        if (vantery.error() == std::errc::no_such_file_or_directory) {
            return found;
        }
        return Unexpected(FileError{locations.vantery(), vantery.error()});
    }
    const auto entries = vantery->entries();
    if (!entries) {
        return Unexpected(FileError{locations.vantery(), entries.error()});
    }
    for (const auto& entry : *entries) {
        // Only entries listed as directories are looked at; files and links are skipped.
        if (entry.type != EntryType::directory) {
            continue;
        }
        const auto perch = vantery->directory(entry.name, Creation::open_existing);
        if (!perch) {
            // A directory gone since the listing is skipped without a word; any other failure to
            // open it is recorded as unreadable, and the walk goes on.
            if (perch.error() != std::errc::no_such_file_or_directory) {
                found.unreadable.push_back({vantery->path() / entry.name, perch.error()});
            }
            continue;
        }
        // Any entry named info.json that is not missing makes the directory a perch. A failure to
        // tell is recorded as unreadable, and that directory is left out.
        const auto info = perch->type_of(info_name);
        if (!info) {
            found.unreadable.push_back({perch->path() / info_name, info.error()});
        } else if (*info != EntryType::missing) {
            found.perches.push_back({utf8::path_text(entry.name), Perch(locations.vantery(), entry.name)});
        }
    }
    // Sorted by id with plain string comparison, so the order does not depend on how the directory
    // lists its entries.
    std::sort(found.perches.begin(), found.perches.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });
    return found;
}

} // namespace vant::tool
