#include "tool/commands/commands.hpp"
#include "tool/exit_codes.hpp"
#include "tool/output.hpp"
#include "tool/perch/perch.hpp"

namespace vant::tool {

namespace {

bool belongs_to(const Perch& perch, const std::string& session_id) {
    const auto info = perch.read_info();
    if (!info || !*info) {
        return false;
    }
    const auto recorded = (*info)->find("session_id");
    return recorded != (*info)->end() && recorded->is_string() && *recorded == session_id;
}

} // namespace

// The session is the one Claude Code names in CLAUDE_SESSION_ID; its perches are the online ones
// that recorded that id when they started polling.
int run_whoami(const Environment& environment) {
    std::size_t found = 0;
    if (environment.session_id) {
        for (const auto& [id, perch] : vantery_perches(environment.locations)) {
            if (perch.is_online() && belongs_to(perch, *environment.session_id)) {
                print_to(stdout, "{}\n", id);
                ++found;
            }
        }
    }
    if (found == 0) {
        print_to(stderr, "No active perch belongs to this session{}.\n",
                 environment.session_id ? "" : " (CLAUDE_SESSION_ID is not set)");
        return exit_refused;
    }
    if (!all_written(stdout)) {
        print_to(stderr, "vant whoami: the perches could not be written to standard output\n");
        return exit_output_failed;
    }
    return exit_success;
}

} // namespace vant::tool
