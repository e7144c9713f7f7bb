#include "tool/live_agent_record.hpp"

#include "support/utf8.hpp"
#include "tool/json_record.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vant::tool {

namespace {

const std::filesystem::path record_name = "LIVE_AGENT_IDS.json";
const std::filesystem::path lock_name = ".LIVE_AGENT_IDS.json.lock";

bool holds_ids(const nlohmann::ordered_json& document) {
    const auto ids = document.find("ids");
    return ids != document.end() && ids->is_array() &&
           std::all_of(ids->begin(), ids->end(), [](const auto& id) { return id.is_string(); });
}

Expected<platform::File, std::string> take_lock(const platform::Directory& directory) {
    auto lock = directory.file(lock_name, platform::FileOpening::made_if_missing);
    if (!lock) {
        return Unexpected(FileError{directory.path() / lock_name, lock.error()}.message());
    }
    if (auto taken = lock->lock(platform::File::Waiting::wait); !taken) {
        return Unexpected(FileError{directory.path() / lock_name, taken.error()}.message());
    }
    return std::move(*lock);
}

} // namespace

Expected<LiveAgentRecord, std::string> LiveAgentRecord::hold(const Locations& locations) {
    const auto failed = [](const std::string& why) {
        return Unexpected(fmt::format("cannot read the live-agent record: {}; left as it is", why));
    };
    auto directory = platform::Directory::open(locations.claude_dir(), platform::Creation::make_if_missing);
    if (!directory) {
        return failed(FileError{locations.claude_dir(), directory.error()}.message());
    }
    auto lock = take_lock(*directory);
    if (!lock) {
        return failed(lock.error());
    }
    auto document = read_record(*directory, record_name);
    if (!document) {
        return failed(document.error());
    }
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

void LiveAgentRecord::add(std::string_view id) {
    if (!contains(id)) {
        document_["ids"].push_back(std::string(id));
    }
    document_["last_used"] = std::string(id);
}

void LiveAgentRecord::forget(std::string_view id) {
    auto& ids = document_["ids"];
    ids.erase(std::remove(ids.begin(), ids.end(), std::string(id)), ids.end());
}

Outcome LiveAgentRecord::save() const {
    return write_file_atomically(directory_, record_name, document_.dump());
}

} // namespace vant::tool
