#include "tool/platform/inbox_names.hpp"

#include "support/utf8.hpp"
#include "tool/platform/directory.hpp"

namespace vant::tool::platform {

namespace {

// Writers finish a message under a hidden name and then rename it; only the final name counts.
bool names_a_message(const InboxNames::Name& name) {
    return !name.empty() && name.front() != '.';
}

Expected<std::set<InboxNames::Name>, std::error_code> names_in(const std::filesystem::path& path) {
    const auto directory = Directory::open(path, Creation::open_existing);
    if (!directory) {
        return Unexpected(directory.error());
    }
    const auto entries = directory->entries();
    if (!entries) {
        return Unexpected(entries.error());
    }
    std::set<InboxNames::Name> names;
    for (const auto& entry : *entries) {
        names.insert(entry.name.native());
    }
    return names;
}

} // namespace

Expected<InboxNames, std::error_code> InboxNames::read(const std::filesystem::path& inbox) {
    auto present = names_in(inbox);
    if (!present) {
        return Unexpected(present.error());
    }
    return InboxNames(inbox, std::move(*present));
}

void InboxNames::arrived(Name name) {
    if (names_a_message(name)) {
        arrivals_.push_back(utf8::path_text(name));
    }
    present_.insert(std::move(name));
}

void InboxNames::left(const Name& name) {
    present_.erase(name);
}

Expected<Done, std::error_code> InboxNames::rescan() {
    auto now = names_in(inbox_);
    if (!now) {
        return Unexpected(now.error());
    }
    for (const Name& name : *now) {
        if (!present_.contains(name)) {
            arrived(name);
        }
    }
    present_ = std::move(*now);
    return Done{};
}

std::string InboxNames::take_arrival() {
    auto name = std::move(arrivals_.front());
    arrivals_.pop_front();
    return name;
}

} // namespace vant::tool::platform
