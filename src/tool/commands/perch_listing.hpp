#pragma once

// The vantery as the commands that list perches read it. A listing with a hole in it must not pass for
// a complete one: whatever cannot be read is said, and the listing is then incomplete. A perch removed
// while the vantery is read is gone, not unreadable, and is left out.

#include "tool/environment.hpp"
#include "tool/perch/perch.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace vant::tool {

class PerchListing {
  public:
    // `command` names the sub-command in what it says.
    explicit PerchListing(std::string_view command)
        : command_(command) {}

    // Calls `each` with every perch of the vantery that is still there, open, and whether it is online.
    using Visit = std::function<void(const std::string& id, const OpenPerch& perch, bool online)>;
    void visit(const Locations& locations, const Visit& each);

    // Says that `what` ("<path>: <reason>") cannot be read; the listing is incomplete from now on.
    void cannot_read(std::string_view what);

    bool complete() const { return complete_; }

  private:
    std::string command_;
    bool complete_ = true;
};

} // namespace vant::tool
