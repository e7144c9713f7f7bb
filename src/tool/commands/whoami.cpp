/*
 * Implements `vant whoami`. When a session id is set, it visits each perch through PerchListing
 * and prints the ids of online perches whose record's session_id equals it. Without a session id,
 * no perch is read and the command refuses.
 */
#include "support/utf8.hpp"
#include "tool/commands/commands.hpp"
#include "tool/commands/perch_listing.hpp"
#include "tool/exit_codes.hpp"
#include "tool/output.hpp"
#include "tool/perch/perch.hpp"

namespace vant::tool {

namespace {

Expected<bool, std::string> belongs_to(const OpenPerch& perch, const std::string& session_id) {
    const auto info = perch.read_info();
    if (!info) {
        return Unexpected(info.error());
    }
    if (!*info) {
        return false;
    }
    const auto recorded = (*info)->find("session_id");
    // Only a string field equal to the id matches; a missing field or one of another type gives
    // false.
    return recorded != (*info)->end() && recorded->is_string() && *recorded == session_id;
}

} // namespace

// The session is the one Claude Code names in CLAUDE_SESSION_ID; its perches are the online ones
// that recorded that id when they started polling.
int run_whoami(const Environment& environment) {
    PerchListing listing("whoami");
    std::size_t found = 0;
    // Without a session id, nothing is visited, so the listing stays complete and reaches the
    // refusal below.
    if (environment.session_id) {
        listing.visit(environment.locations, [&](const std::string& id, const OpenPerch& perch, bool online) {
            if (!online) {
                return;
            }
            const auto belongs = belongs_to(perch, *environment.session_id);
            if (!belongs) {
                // An unreadable record is reported and not counted as found.
                listing.cannot_read(belongs.error());
            } else if (*belongs) {
                print_to(stdout, "{}\n", utf8::printable(id));
                ++found;
            }
        });
    }
    // This refuses only when every perch could be read, and before any output check; if something
    // went unreadable, control falls through to exit_failed.
    if (found == 0 && listing.complete()) {
        print_to(stderr, "No active perch belongs to this session{}.\n",
                 environment.session_id ? "" : " (CLAUDE_SESSION_ID is not set)");
        return exit_refused;
    }
    if (!all_output_written("vant whoami", "the perches")) {
        return exit_output_failed;
    }
    return listing.complete() ? exit_success : exit_failed;
}

} // namespace vant::tool
