#pragma once

// What a watch knows of an inbox's names, the same on every platform: the names present, so that a
// rescan after the platform dropped changes can tell what arrived meanwhile, and the arrivals not yet
// reported, in order. Names are in the platform's own form.
//
// Every message is reported once, in the order it arrived. A rescan finds what came while changes were
// dropped; the changes that came before it read the inbox tell nothing more of those names, and may
// have been dropped in part, so what it found is ordered by when the file system says each came. The
// changes that come while it reads the inbox announce some of what it finds, in the order they came:
// what it finds waits until those changes are taken. Which file it found under each name is kept, so
// that a change that announces it later still is not reported again.

#include "support/expected.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace vant::tool::platform {

// A file in the inbox, as the file system tells it.
struct InboxFile {
    // Which file it is, on which volume: the same file under the same name is the same message.
    struct Identity {
        std::uint64_t volume = 0;
        std::uint64_t file = 0;
        bool operator==(const Identity&) const = default;
    };
    Identity identity;
    // When its entry last changed, in the platform's own ticks. Moving a file in sets it, so it tells
    // the order in which names arrived, as far as the file system can.
    std::int64_t changed = 0;
};

class InboxNames {
  public:
    using Name = std::filesystem::path::string_type;
    // The file under the name in the inbox now; nothing when none is there any more.
    using LookUp = std::function<std::optional<InboxFile>(const Name&)>;

    // `present`: the names in the inbox now; only those that come later are arrivals.
    InboxNames(const std::vector<Name>& present, LookUp look_up);

    // The platform's changes: a name that arrived, and one that left.
    void arrived(Name name);
    void left(const Name& name);

    // After the platform dropped changes: `now` holds every name in the inbox. What is there now and
    // was not before has arrived, and waits. The changes taken from here on came before the inbox was
    // read, and change nothing of what the rescan found.
    void rescanned(const std::vector<Name>& now);
    // The changes taken from here on came after the rescan began to read the inbox. A name that waits
    // and that they announce is reported where they announce it; the others come before all of them.
    void caught_up();
    // Every change queued so far has been taken: what waits is reported, in the order in which the
    // file system says it came, then by name.
    void settle();
    // Between a rescan and its settling.
    bool settling() const { return phase_ != Phase::watching; }

    bool has_arrivals() const { return !arrivals_.empty(); }
    // The file name of the earliest arrival not yet reported, as text.
    std::string take_arrival();

  private:
    struct Found {
        Name name;
        std::int64_t changed;
        std::optional<InboxFile::Identity> identity; // nothing when it went before it was looked at
    };
    enum class Phase { watching, changes_before_rescan, changes_during_rescan };

    Found found(const Name& name) const;
    void report(const Name& name);

    LookUp look_up_;
    std::set<Name> present_;
    Phase phase_ = Phase::watching;
    // Found by a rescan, and not announced yet.
    std::map<Name, Found> waiting_;
    // Waiting too, but no change can announce them any more: they left since they were found, or were
    // announced before changes were dropped again.
    std::vector<Found> waiting_by_change_;
    std::vector<Name> announced_during_rescan_; // in the order they came
    // The names a rescan reported, each with the file it found there, until they leave.
    std::map<Name, std::optional<InboxFile::Identity>> found_by_rescan_;
    std::deque<std::string> arrivals_;
};

// The names in the inbox at `inbox`, in no particular order.
Expected<std::vector<InboxNames::Name>, std::error_code> names_in(const std::filesystem::path& inbox);

} // namespace vant::tool::platform
