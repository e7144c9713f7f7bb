/*
 * Drives the listing commands. visit opens each perch that vantery_perches finds and passes it to
 * the caller with its online state. Every failure goes through cannot_read, which prints it and
 * marks the listing incomplete.
 */
#include "tool/commands/perch_listing.hpp"

#include "tool/output.hpp"

namespace vant::tool {

void PerchListing::visit(const Locations& locations, const Visit& each) {
    const auto found = vantery_perches(locations);
    if (!found) {
        cannot_read(found.error().message());
        return;
    }
    for (const auto& error : found->unreadable) {
        cannot_read(error.message());
    }
    for (const auto& [id, place] : found->perches) {
        const auto perch = place.open(platform::Creation::open_existing);
        if (!perch) {
            // A perch removed between the scan and this open is left out silently.
            if (perch.error().code != std::errc::no_such_file_or_directory) {
                cannot_read(perch.error().message());
            }
            continue;
        }
        const auto online = perch->is_online();
        if (!online) {
            cannot_read(online.error());
            // A perch whose online state cannot be read is reported and not passed on.
            continue;
        }
        each(id, *perch, *online);
    }
}

void PerchListing::cannot_read(std::string_view what) {
    print_to(stderr, "vant {}: cannot read {}\n", command_, what);
    // Nothing sets this back to true, so one failure marks the whole listing.
    complete_ = false;
}

} // namespace vant::tool
