#include "tool/platform/inbox_names.hpp"

#include "support/utf8.hpp"
#include "tool/platform/directory.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

namespace vant::tool::platform {

namespace {

// Writers finish a message under a hidden name and then rename it; only the final name counts.
bool names_a_message(const InboxNames::Name& name) {
    return !name.empty() && name.front() != '.';
}

} // namespace

InboxNames::InboxNames(const std::vector<Name>& present, LookUp look_up)
    : look_up_(std::move(look_up))
    , present_(present.begin(), present.end()) {}

void InboxNames::arrived(Name name) {
    if (const auto waiting = waiting_.find(name); waiting != waiting_.end()) {
        // Announced before the rescan read the inbox, it is in order with what else the rescan found;
        // announced while it read, it is in order with the changes that came then.
        if (phase_ == Phase::changes_before_rescan) {
            return;
        }
        waiting_.erase(waiting);
    } else if (const auto found = found_by_rescan_.find(name); found != found_by_rescan_.end()) {
        const auto file = look_up_(name);
        // The file that the rescan found there, or one that has gone again since: reported already.
        if (!file || file->identity == found->second) {
            return;
        }
        // Another file took the name: a new message, which a later change may announce again.
        found->second = file->identity;
    }
    report(name);
    present_.insert(std::move(name));
}

void InboxNames::left(const Name& name) {
    // The rescan read the inbox after it left: what it found is there.
    if (phase_ == Phase::changes_before_rescan) {
        return;
    }
    present_.erase(name);
    found_by_rescan_.erase(name);
    // It came all the same; a new file of its name is another message.
    if (auto waiting = waiting_.extract(name)) {
        waiting_by_change_.push_back(std::move(waiting.mapped()));
    }
}

void InboxNames::rescanned(const std::vector<Name>& now) {
    // Changes dropped again while those that came during the last rescan were taken: what the changes
    // announced then may have come after some of what this rescan finds, and only the file system can
    // tell their order now.
    if (phase_ == Phase::changes_during_rescan) {
        for (const auto& name : announced_during_rescan_) {
            auto announced = found(name);
            found_by_rescan_[name] = announced.identity;
            waiting_by_change_.push_back(std::move(announced));
        }
        announced_during_rescan_.clear();
    }
    for (const Name& name : now) {
        if (!present_.contains(name) && names_a_message(name)) {
            waiting_.emplace(name, found(name));
        }
    }
    present_ = std::set<Name>(now.begin(), now.end());
    std::erase_if(found_by_rescan_, [&](const auto& found) { return !present_.contains(found.first); });
    phase_ = Phase::changes_before_rescan;
}

void InboxNames::caught_up() {
    if (phase_ == Phase::changes_before_rescan) {
        phase_ = Phase::changes_during_rescan;
    }
}

void InboxNames::settle() {
    auto came = std::move(waiting_by_change_);
    for (auto& [name, found] : waiting_) {
        found_by_rescan_[name] = found.identity;
        came.push_back(std::move(found));
    }
    std::sort(came.begin(), came.end(), [](const Found& a, const Found& b) {
        return std::tie(a.changed, a.name) < std::tie(b.changed, b.name);
    });
    for (const auto& found : came) {
        arrivals_.push_back(utf8::path_text(found.name));
    }
    for (const auto& name : announced_during_rescan_) {
        arrivals_.push_back(utf8::path_text(name));
    }
    waiting_.clear();
    waiting_by_change_.clear();
    announced_during_rescan_.clear();
    phase_ = Phase::watching;
}

std::string InboxNames::take_arrival() {
    auto name = std::move(arrivals_.front());
    arrivals_.pop_front();
    return name;
}

InboxNames::Found InboxNames::found(const Name& name) const {
    const auto file = look_up_(name);
    // A file that went before it could be looked at came last, as far as anyone can tell.
    if (!file) {
        return {name, std::numeric_limits<std::int64_t>::max(), std::nullopt};
    }
    return {name, file->changed, file->identity};
}

void InboxNames::report(const Name& name) {
    if (!names_a_message(name)) {
        return;
    }
    if (phase_ == Phase::changes_during_rescan) {
        announced_during_rescan_.push_back(name);
    } else {
        arrivals_.push_back(utf8::path_text(name));
    }
}

Expected<std::vector<InboxNames::Name>, std::error_code> names_in(const std::filesystem::path& inbox) {
    const auto directory = Directory::open(inbox, Creation::open_existing);
    if (!directory) {
        return Unexpected(directory.error());
    }
    const auto entries = directory->entries();
    if (!entries) {
        return Unexpected(entries.error());
    }
    std::vector<InboxNames::Name> names;
    names.reserve(entries->size());
    for (const auto& entry : *entries) {
        names.push_back(entry.name.native());
    }
    return names;
}

} // namespace vant::tool::platform
