#pragma once

// The record of live agents that Claude Code's side keeps beside its settings:
// `{"ids":[...],"last_used":"..."}`. Keys we do not know are kept as they are.

#include "tool/environment.hpp"
#include "tool/files.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace vant::tool {

class LiveAgentRecord {
  public:
    // The record, held for a change: its lock is taken first (waiting while another run changes the
    // record) and kept for as long as this value lives, so that runs at the same time each see what
    // the others saved. A missing file is an empty record; a file that is not such a record is an
    // error, and stays untouched.
    static Expected<LiveAgentRecord, std::string> hold(const Locations& locations);

    std::vector<std::string> ids() const;
    bool contains(std::string_view id) const;
    void add(std::string_view id);
    void forget(std::string_view id);

    // What the record holds now, to go back to after a change that could not be completed.
    nlohmann::ordered_json contents() const { return document_; }
    void restore(nlohmann::ordered_json contents) { document_ = std::move(contents); }

    Outcome save() const;

  private:
    LiveAgentRecord(platform::Directory directory, platform::File lock, nlohmann::ordered_json document)
        : directory_(std::move(directory))
        , lock_(std::move(lock))
        , document_(std::move(document)) {}

    platform::Directory directory_;
    platform::File lock_;
    nlohmann::ordered_json document_;
};

} // namespace vant::tool
