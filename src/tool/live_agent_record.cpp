/*
 * Keeps the live-agent record under a lock file beside it for as long as a LiveAgentRecord value
 * lives. `hold` opens or makes the `.claude` directory, waits for the lock, then reads and checks
 * the record. `add`, `forget` and `restore` change only the document in memory, and nothing
 * reaches disk until `save` writes it back in one step.
 */
#include "tool/live_agent_record.hpp"

#include "support/utf8.hpp"
#include "tool/json_record.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vant::tool {

namespace {

const std::filesystem::path record_name = "LIVE_AGENT_IDS.json";
const std::filesystem::path lock_name = ".LIVE_AGENT_IDS.json.lock";

// Every entry must be a string, because ids(), contains() and forget() convert entries to strings.
bool holds_ids(const nlohmann::ordered_json& document) {
    const auto ids = document.find("ids");
    return ids != document.end() && ids->is_array() &&
           std::all_of(ids->begin(), ids->end(), [](const auto& id) { return id.is_string(); });
}

} // namespace

Expected<LiveAgentRecord, std::string> LiveAgentRecord::hold(const Locations& locations,
                                                             std::chrono::milliseconds wait) {
    // Each message ends "left as it is", since `hold` never writes.
    const auto failed = [](const std::string& why) {
        return Unexpected(fmt::format("cannot read the live-agent record: {}; left as it is", why));
    };
    auto directory = platform::Directory::open(locations.claude_dir(), platform::Creation::make_if_missing);
    if (!directory) {
        return failed(FileError{locations.claude_dir(), directory.error()}.message());
    }
    const auto lock_path = directory->path() / lock_name;
    auto lock = directory->file(lock_name, platform::FileOpening::lock);
    if (!lock) {
        return failed(FileError{lock_path, lock.error()}.message());
    }
    // A failure to try the lock is reported with its cause; a lock still held after the wait is
    // reported as busy.
    const auto taken = lock_within(*lock, wait);
    if (!taken) {
        return failed(FileError{lock_path, taken.error()}.message());
    }
    // With {:g}, the default 5000 ms prints as "5 s".
    if (!*taken) {
        return Unexpected(fmt::format("the live-agent record is busy: another process has held its lock {} "
                                      "for {:g} s; left as it is",
                                      utf8::printable_path(lock_path), wait.count() / 1000.0));
    }
    auto document = read_record(*directory, record_name);
    if (!document) {
        return failed(document.error());
    }
    // With no file yet, the record starts as an empty id list and an empty last_used, and save()
    // creates the file.
    if (!*document) {
        return LiveAgentRecord(std::move(*directory), std::move(*lock),
                               {{"ids", nlohmann::ordered_json::array()}, {"last_used", ""}});
    }
    if (!holds_ids(**document)) {
        return Unexpected(fmt::format("the live-agent record {} is not a list of ids; left as it is",
                                      utf8::printable_path(directory->path() / record_name)));
    }
    return LiveAgentRecord(std::move(*directory), std::move(*lock), std::move(**document));
}

std::vector<std::string> LiveAgentRecord::ids() const {
    return document_["ids"].get<std::vector<std::string>>();
}

bool LiveAgentRecord::contains(std::string_view id) const {
    const auto& ids = document_["ids"];
    return std::find(ids.begin(), ids.end(), std::string(id)) != ids.end();
}

// An id already present keeps its single entry but still becomes last_used.
void LiveAgentRecord::add(std::string_view id) {
    if (!contains(id)) {
        document_["ids"].push_back(std::string(id));
    }
    document_["last_used"] = std::string(id);
}

// Remove-then-erase keeps the order of the ids that stay; ids not in the record change nothing.
void LiveAgentRecord::forget(const std::unordered_set<std::string>& ids) {
    auto& recorded = document_["ids"];
    recorded.erase(
        std::remove_if(recorded.begin(), recorded.end(),
                       [&](const auto& id) { return ids.contains(id.template get<std::string>()); }),
        recorded.end());
}

Expected<Done, std::string> LiveAgentRecord::save() const {
    return write_record(directory_, record_name, document_);
}

} // namespace vant::tool
