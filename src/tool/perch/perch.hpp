#pragma once

// A perch: an agent's directory under the vantery, with its `inbox/` of message files, the empty
// `ready` marker of a listener that is up, and `info.json`, the record of who listens there.

#include "tool/environment.hpp"
#include "tool/files.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vant::tool {

struct PerchRecord {
    std::string vant_id;
    std::string mode;
    std::uint64_t pid = 0;
    std::string session_id;
    std::string state;
};

// The first field of the record that is not UTF-8 text, which no JSON record can hold; nothing when
// every field is text.
std::optional<std::string_view> field_not_utf8(const PerchRecord& record);

class Perch {
  public:
    explicit Perch(std::filesystem::path directory)
        : directory_(std::move(directory)) {}

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path inbox() const { return directory_ / "inbox"; }
    std::filesystem::path ready_marker() const { return directory_ / "ready"; }
    std::filesystem::path info_file() const { return directory_ / "info.json"; }

    bool exists() const;

    // `info.json` as stored, nothing when there is none, or why it cannot be read.
    Expected<std::optional<nlohmann::ordered_json>, std::string> read_info() const;

    // The process that the record names, when it names one that runs now.
    std::optional<std::uint64_t> live_process() const;

    // Up and listening: marked ready by a process that still runs.
    bool is_online() const;

    std::size_t pending_messages() const;

    // Makes the directory and its inbox where missing; never touches messages already there.
    Outcome prepare() const;

    // Empties the inbox and drops the ready marker: the perch starts over.
    Outcome reset() const;

    // Marks the perch ready, then records who listens there: the fields of `record` are set, any
    // other field of the record already there stays. A record that cannot be read is left as it is
    // and the perch is not marked; a marker made here goes again when the record cannot be written.
    // An error names the file that failed and why.
    Expected<Done, std::string> go_online(const PerchRecord& record) const;

    Outcome clear_ready() const;

  private:
    std::filesystem::path directory_;
};

Perch perch_of(const Locations& locations, std::string_view id);

// A perch kept inside its parent's perch: `vantery/<parent>/nested/<id>/`.
Perch nested_perch_of(const Locations& locations, std::string_view parent, std::string_view id);

std::string psyche_id_of(std::string_view agent_id);

struct NamedPerch {
    std::string id;
    Perch perch;
};

// The perches directly under the vantery (directories holding an `info.json`), in order of id.
std::vector<NamedPerch> vantery_perches(const Locations& locations);

} // namespace vant::tool
