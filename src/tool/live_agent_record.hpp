#pragma once

// The record of live agents that Claude Code's side keeps beside its settings:
// `{"ids":[...],"last_used":"..."}`. Keys we do not know are kept as they are.

#include "tool/files.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vant::tool {

class LiveAgentRecord {
  public:
    // A missing file is an empty record; a file that is not such a record is an error, and stays
    // untouched.
    static Expected<LiveAgentRecord, std::string> load(const std::filesystem::path& file);

    std::vector<std::string> ids() const;
    bool contains(std::string_view id) const;
    void add(std::string_view id);
    void forget(std::string_view id);

    Outcome save() const;

  private:
    LiveAgentRecord(std::filesystem::path file, nlohmann::ordered_json document)
        : file_(std::move(file))
        , document_(std::move(document)) {}

    std::filesystem::path file_;
    nlohmann::ordered_json document_;
};

} // namespace vant::tool
