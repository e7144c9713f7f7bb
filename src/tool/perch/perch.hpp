#pragma once

// A perch: an agent's directory under the vantery, with its `inbox/` of message files, the empty
// `ready` marker of a listener that is up, and `info.json`, the record of who listens there. Other
// agents and programs write in the vantery too: nothing below it is reached through a link.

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
    // The perch at `place`, a path relative to the vantery.
    Perch(std::filesystem::path vantery, std::filesystem::path place)
        : vantery_(std::move(vantery))
        , place_(std::move(place)) {}

    std::filesystem::path directory() const { return vantery_ / place_; }
    std::filesystem::path inbox() const { return directory() / "inbox"; }

    // What stands where the perch's directory belongs.
    FileResult<platform::EntryType> kind() const;

    // The directory that holds the perch's own, and the perch's name in it.
    FileResult<platform::Directory> open_parent(platform::Creation creation) const;
    std::filesystem::path name() const { return place_.filename(); }

    // `info.json` as stored, nothing when there is none, or why it cannot be read.
    Expected<std::optional<nlohmann::ordered_json>, std::string> read_info() const;

    // The process that the record names, when it names one that runs now.
    std::optional<std::uint64_t> live_process() const;

    // Up and listening: marked ready by a process that still runs. An error says that the perch's
    // directory cannot be read.
    FileResult<bool> is_online() const;

    // The message files in the inbox; none when there is no inbox.
    FileResult<std::size_t> pending_messages() const;

    // Makes the directory and its inbox where missing; never touches messages already there.
    Outcome prepare() const;

    // Empties the inbox and drops the ready marker: the perch starts over.
    Outcome reset() const;

    // Marks the perch ready, then records who listens there: the fields of `record` are set, any
    // other field of the record already there stays. A record that cannot be read is left as it is
    // and the perch is not marked; a marker made here goes again when the record cannot be written.
    // Says whether this call made the marker; an error names the file that failed and why.
    enum class Marker { made, already_there };
    Expected<Marker, std::string> go_online(const PerchRecord& record) const;

    Outcome clear_ready() const;

    // The perch for this process's listener alone, for as long as the returned lock stays open (or
    // the process runs): nothing when another listener holds it. Makes the perch's directory.
    FileResult<std::optional<platform::File>> claim_for_listener() const;

  private:
    FileResult<platform::Directory> open(platform::Creation creation) const;

    std::filesystem::path vantery_;
    std::filesystem::path place_;
};

Perch perch_of(const Locations& locations, std::string_view id);

// A perch kept inside its parent's perch: `vantery/<parent>/nested/<id>/`.
Perch nested_perch_of(const Locations& locations, std::string_view parent, std::string_view id);

std::string psyche_id_of(std::string_view agent_id);

struct NamedPerch {
    std::string id;
    Perch perch;
};

struct Perches {
    std::vector<NamedPerch> perches;   // in order of id
    std::vector<FileError> unreadable; // directories in the vantery that could not be looked into
};

// The perches directly under the vantery: directories, not links, holding an `info.json`. No vantery
// is no perch; a vantery that cannot be read is an error.
FileResult<Perches> vantery_perches(const Locations& locations);

} // namespace vant::tool
