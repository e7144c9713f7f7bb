#pragma once

// A perch: an agent's directory under the vantery, with its `inbox/` of message files, the empty
// `ready` marker of a listener that is up, and `info.json`, the record of who listens there. Other
// agents and programs write in the vantery too: nothing below it is reached through a link.

#include "tool/environment.hpp"
#include "tool/files.hpp"
#include "tool/platform/process.hpp"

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
    // Stored as `pid` and, where its start is known, `pid_start`. A record without `pid_start`, as
    // older builds and other programs write it, names its process by the id alone.
    platform::ProcessIdentity listener;
    std::string session_id;
    std::string state;
};

// The first field of the record that is not UTF-8 text, which no JSON record can hold; nothing when
// every field is text.
std::optional<std::string_view> field_not_utf8(const PerchRecord& record);

// A perch's directory, open: whatever is done through it happens in that directory, found once.
class OpenPerch {
  public:
    explicit OpenPerch(platform::Directory directory)
        : directory_(std::move(directory)) {}

    const std::filesystem::path& directory() const { return directory_.path(); }
    std::filesystem::path inbox() const { return directory() / "inbox"; }

    // `info.json` as stored, nothing when there is none, or why it cannot be read.
    Expected<std::optional<nlohmann::ordered_json>, std::string> read_info() const;

    // The process that the record names, when it names one that runs now.
    std::optional<std::uint64_t> live_process() const;

    // The process listening here: the perch is marked ready and its record names a process that runs
    // now. Nothing when the perch is not online; a marked perch whose record cannot be read is an
    // error that names the file, since who listens there cannot be told.
    Expected<std::optional<std::uint64_t>, std::string> listener() const;

    // Up and listening: marked ready by a process that still runs.
    Expected<bool, std::string> is_online() const;

    // The message files in the inbox; none when there is no inbox.
    FileResult<std::size_t> pending_messages() const;

    // Makes the inbox where missing; never touches messages already there.
    Outcome prepare() const;

    // Empties the inbox and drops the ready marker: the perch starts over.
    Outcome reset() const;

    // Records who listens there, then marks the perch ready: the fields of `record` are set, any
    // other field of the record already there stays. A record that cannot be read is left as it is
    // and the perch is not marked; when the marker cannot be made, the record goes back to what it
    // was. Says whether this call made the marker; an error names the file that failed and why.
    enum class Marker { made, already_there };
    Expected<Marker, std::string> go_online(const PerchRecord& record) const;

    Outcome clear_ready() const;

    // The perch for this process's listener alone, for as long as the returned lock stays open (or
    // the process runs): nothing when another listener holds it.
    FileResult<std::optional<platform::File>> claim_for_listener() const;
    // Where that lock is.
    std::filesystem::path listener_lock() const;

  private:
    platform::Directory directory_;
};

// Where a perch is: a path relative to the vantery, reached through no link.
class Perch {
  public:
    Perch(std::filesystem::path vantery, std::filesystem::path place)
        : vantery_(std::move(vantery))
        , place_(std::move(place)) {}

    std::filesystem::path directory() const { return vantery_ / place_; }

    // The perch's directory; with make_if_missing, made where missing with every directory on the way.
    FileResult<OpenPerch> open(platform::Creation creation) const;

    // What stands where the perch's directory belongs.
    FileResult<platform::EntryType> kind() const;

    // The directory that holds the perch's own, and the perch's name in it.
    FileResult<platform::Directory> open_parent(platform::Creation creation) const;
    std::filesystem::path name() const { return place_.filename(); }

  private:
    std::filesystem::path vantery_;
    std::filesystem::path place_;
};

Perch perch_of(const Locations& locations, std::string_view id);

// A perch kept inside its parent's perch: `vantery/<parent>/nested/<id>/`.
Perch nested_perch_of(const Locations& locations, std::string_view parent, std::string_view id);

// What a psyche perch's id adds to its agent's.
inline constexpr std::string_view psyche_suffix = "-psyche";
std::string psyche_id_of(std::string_view agent_id);

// The longest name of a perch that the vantery's file system takes.
std::size_t longest_perch_name(const Locations& locations);

struct NamedPerch {
    std::string id;
    Perch perch;
};

struct Perches {
    std::vector<NamedPerch> perches;   // in order of id
    std::vector<FileError> unreadable; // directories in the vantery that could not be looked into
};

// The perches directly under the vantery: directories, not links, holding an `info.json`. No vantery
// is no perch, and a directory removed while the vantery is read is none either; a vantery that
// cannot be read is an error.
FileResult<Perches> vantery_perches(const Locations& locations);

} // namespace vant::tool
