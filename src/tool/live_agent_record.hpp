#pragma once

// The record of live agents that Claude Code's side keeps beside its settings:
// `{"ids":[...],"last_used":"..."}`. Keys we do not know are kept as they are.

#include "tool/environment.hpp"
#include "tool/files.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vant::tool {

class LiveAgentRecord {
  public:
    // A run holds the record while it starts or stops agents, which takes it milliseconds (seconds for
    // tens of thousands of agents); a lock held for longer than this is held by something else.
    static constexpr std::chrono::milliseconds patience = std::chrono::seconds(5);

    // The record, held for a change: its lock is taken first (waiting, for at most `wait`, while
    // another run changes the record) and kept for as long as this value lives, so that runs at the
    // same time each see what the others saved. A missing file is an empty record; a file that is not
    // such a record is an error, and stays untouched; a lock held still after the wait is an error
    // that names the lock.
    static Expected<LiveAgentRecord, std::string> hold(const Locations& locations,
                                                       std::chrono::milliseconds wait = patience);

    std::vector<std::string> ids() const;
    bool contains(std::string_view id) const;
    void add(std::string_view id);
    // Drops every one of these ids, however many: one pass over the record.
    void forget(const std::unordered_set<std::string>& ids);

    // What the record holds now, to go back to after a change that could not be completed.
    nlohmann::ordered_json contents() const { return document_; }
    void restore(nlohmann::ordered_json contents) { document_ = std::move(contents); }

    // Writes the record back; one that would grow past what can be read back is refused (see
    // write_record), and the file stays as it was.
    Expected<Done, std::string> save() const;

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
