#include "support/utf8.hpp"
#include "tool/commands/commands.hpp"
#include "tool/exit_codes.hpp"
#include "tool/output.hpp"
#include "tool/perch/perch.hpp"

namespace vant::tool {

namespace {

bool belongs_to(const OpenPerch& perch, const std::string& session_id) {
    const auto info = perch.read_info();
    if (!info || !*info) {
        return false;
    }
    const auto recorded = (*info)->find("session_id");
    return recorded != (*info)->end() && recorded->is_string() && *recorded == session_id;
}

void cannot_read(const FileError& error) {
    print_to(stderr, "vant whoami: cannot read {}\n", error.message());
}

} // namespace

// The session is the one Claude Code names in CLAUDE_SESSION_ID; its perches are the online ones
// that recorded that id when they started polling.
int run_whoami(const Environment& environment) {
    std::size_t found = 0;
    bool complete = true;
    if (environment.session_id) {
        const auto perches = vantery_perches(environment.locations);
        if (!perches) {
            cannot_read(perches.error());
            return exit_failed;
        }
        for (const auto& error : perches->unreadable) {
            cannot_read(error);
            complete = false;
        }
        for (const auto& [id, place] : perches->perches) {
            const auto perch = place.open(platform::Creation::open_existing);
            const auto online = perch ? perch->is_online() : FileResult<bool>(Unexpected(perch.error()));
            if (!online) {
                cannot_read(online.error());
                complete = false;
            } else if (*online && belongs_to(*perch, *environment.session_id)) {
                print_to(stdout, "{}\n", utf8::printable(id));
                ++found;
            }
        }
    }
    if (found == 0 && complete) {
        print_to(stderr, "No active perch belongs to this session{}.\n",
                 environment.session_id ? "" : " (CLAUDE_SESSION_ID is not set)");
        return exit_refused;
    }
    if (!all_output_written("vant whoami", "the perches")) {
        return exit_output_failed;
    }
    return complete ? exit_success : exit_failed;
}

} // namespace vant::tool
