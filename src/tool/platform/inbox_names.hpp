#pragma once

// What a watch knows of an inbox's names, the same on every platform: the names present, so that a
// rescan after the platform dropped changes can tell what arrived meanwhile, and the arrivals not yet
// reported, in order. Names are in the platform's own form.

#include "support/expected.hpp"

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace vant::tool::platform {

class InboxNames {
  public:
    using Name = std::filesystem::path::string_type;

    // The names in the inbox now; only those that come later are arrivals.
    static Expected<InboxNames, std::error_code> read(const std::filesystem::path& inbox);

    void arrived(Name name);
    void left(const Name& name);

    // After the platform dropped changes: what is there now and was not before has arrived.
    Expected<Done, std::error_code> rescan();

    bool has_arrivals() const { return !arrivals_.empty(); }
    // The file name of the earliest arrival not yet reported, as text.
    std::string take_arrival();

  private:
    InboxNames(std::filesystem::path inbox, std::set<Name> present)
        : inbox_(std::move(inbox))
        , present_(std::move(present)) {}

    std::filesystem::path inbox_;
    std::set<Name> present_;
    std::deque<std::string> arrivals_;
};

} // namespace vant::tool::platform
