/*
 * Implements `vant list`. PerchListing walks the vantery and hands each open perch, with its
 * online state, to a filter here. The filter keeps online, offline or all perches, and with --here
 * only those whose record's project_history names the current repository. Read errors go through
 * listing.cannot_read, so the exit code reports an incomplete listing even when some perches were
 * printed.
 */
#include "support/utf8.hpp"
#include "tool/commands/commands.hpp"
#include "tool/commands/perch_listing.hpp"
#include "tool/exit_codes.hpp"
#include "tool/output.hpp"
#include "tool/perch/perch.hpp"

#include <algorithm>

namespace vant::tool {

namespace {

// The repository the user stands in: the nearest directory up from here that holds `.git`, or
// the current directory itself.
std::string current_repository_name() {
    // One error code serves both calls. If current_path fails, the path is empty and the loop
    // never runs; if exists fails, it gives false, so that directory counts as holding no .git.
    std::error_code error;
    const auto here = std::filesystem::current_path(error);
    for (auto directory = here; !directory.empty(); directory = directory.parent_path()) {
        if (std::filesystem::exists(directory / ".git", error)) {
            return utf8::path_text(directory.filename());
        }
        // At the root, parent_path() returns the root itself, so without this check the loop would
        // never end.
        if (directory == directory.parent_path()) {
            break;
        }
    }
    // This is the name of the current directory, which is empty when current_path failed.
    return utf8::path_text(here.filename());
}

// Whether the perch's record lists the repository among those its agent worked on.
Expected<bool, std::string> worked_on(const OpenPerch& perch, const std::string& repository) {
    const auto info = perch.read_info();
    if (!info) {
        return Unexpected(info.error());
    }
    // A perch with no record counts as not having worked on the repository, not as unreadable.
    if (!*info) {
        return false;
    }
    const auto history = (*info)->find("project_history");
    // A missing or non-array field gives false; only an array element equal to the repository name
    // matches.
    return history != (*info)->end() && history->is_array() &&
           std::find(history->begin(), history->end(), repository) != history->end();
}

} // namespace

int run_list(const cli::Commands::List& request, const Environment& environment) {
    PerchListing listing("list");
    const auto repository = request.here ? current_repository_name() : std::string();
    std::size_t shown = 0;
    listing.visit(environment.locations, [&](const std::string& id, const OpenPerch& perch, bool online) {
        // --all wins over --offline; with neither switch, only online perches are shown.
        const bool wanted = request.all || (request.offline ? !online : online);
        if (!wanted) {
            return;
        }
        if (request.here) {
            const auto worked = worked_on(perch, repository);
            // An unreadable record is reported and that perch is skipped.
            if (!worked) {
                listing.cannot_read(worked.error());
            }
            if (!worked || !*worked) {
                return;
            }
        }
        const auto tag = online ? "ONLINE" : "OFFLINE";
        if (request.verbose) {
            // A count that cannot be read prints "?" and the perch is still listed.
            const auto pending = perch.pending_messages();
            if (!pending) {
                listing.cannot_read(pending.error().message());
            }
            print_to(stdout, "{}:{} pending={}\n", tag, utf8::printable(id),
                     pending ? std::to_string(*pending) : std::string("?"));
            const auto info = perch.read_info();
            if (info) {
                // A perch with no record prints "{}".
                print_to(stdout, "{}\n", *info ? (*info)->dump(2) : "{}");
            } else {
                listing.cannot_read(info.error());
            }
        } else {
            print_to(stdout, "{}:{}\n", tag, utf8::printable(id));
        }
        ++shown;
    });
    // The "nothing to show" line is held back when something could not be read, since an unread
    // perch might have matched.
    if (shown == 0 && listing.complete()) {
        print_to(stderr, "{}\n",
                 request.all || request.offline ? "No perches to show."
                                                : "No online listeners. Pass --all to include offline.");
    }
    if (!all_output_written("vant list", "the list")) {
        return exit_output_failed;
    }
    // This gives exit_failed whenever anything could not be read, even if some perches were
    // printed.
    return listing.complete() ? exit_success : exit_failed;
}

} // namespace vant::tool
