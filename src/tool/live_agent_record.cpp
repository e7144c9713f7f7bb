#include "tool/live_agent_record.hpp"

#include "support/utf8.hpp"
#include "tool/json_record.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vant::tool {

namespace {

bool holds_ids(const nlohmann::ordered_json& document) {
    const auto ids = document.find("ids");
    return ids != document.end() && ids->is_array() &&
           std::all_of(ids->begin(), ids->end(), [](const auto& id) { return id.is_string(); });
}

} // namespace

Expected<LiveAgentRecord, std::string> LiveAgentRecord::load(const std::filesystem::path& file) {
    auto document = read_record(file);
    if (!document) {
        return Unexpected(fmt::format("cannot read the live-agent record {}: {}; left as it is",
                                      utf8::path_text(file), document.error()));
    }
    if (!*document) {
        return LiveAgentRecord(file, {{"ids", nlohmann::ordered_json::array()}, {"last_used", ""}});
    }
    if (!holds_ids(**document)) {
        return Unexpected(fmt::format("the live-agent record {} is not a list of ids; left as it is",
                                      utf8::path_text(file)));
    }
    return LiveAgentRecord(file, std::move(**document));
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
    if (auto made = make_directories(file_.parent_path()); !made) {
        return made;
    }
    return write_file_atomically(file_, document_.dump());
}

} // namespace vant::tool
