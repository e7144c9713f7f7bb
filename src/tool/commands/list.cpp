#include "support/utf8.hpp"
#include "tool/commands/commands.hpp"
#include "tool/exit_codes.hpp"
#include "tool/output.hpp"
#include "tool/perch/perch.hpp"

#include <algorithm>

namespace vant::tool {

namespace {

// The repository the user stands in: the nearest directory up from here that holds `.git`, or
// the current directory itself.
std::string current_repository_name() {
    std::error_code error;
    const auto here = std::filesystem::current_path(error);
    for (auto directory = here; !directory.empty(); directory = directory.parent_path()) {
        if (std::filesystem::exists(directory / ".git", error)) {
            return utf8::path_text(directory.filename());
        }
        if (directory == directory.parent_path()) {
            break;
        }
    }
    return utf8::path_text(here.filename());
}

bool worked_on(const OpenPerch& perch, const std::string& repository) {
    const auto info = perch.read_info();
    if (!info || !*info) {
        return false;
    }
    const auto history = (*info)->find("project_history");
    return history != (*info)->end() && history->is_array() &&
           std::find(history->begin(), history->end(), repository) != history->end();
}

void cannot_read(const FileError& error) {
    print_to(stderr, "vant list: cannot read {}\n", error.message());
}

} // namespace

// A directory that cannot be read is said, and makes the exit code a failure: a listing with a hole in
// it must not pass for a complete one.
int run_list(const cli::Commands::List& request, const Environment& environment) {
    const auto found = vantery_perches(environment.locations);
    if (!found) {
        cannot_read(found.error());
        return exit_failed;
    }
    bool complete = found->unreadable.empty();
    std::for_each(found->unreadable.begin(), found->unreadable.end(), cannot_read);
    const auto repository = request.here ? current_repository_name() : std::string();
    std::size_t shown = 0;
    for (const auto& [id, place] : found->perches) {
        const auto perch = place.open(platform::Creation::open_existing);
        const auto online = perch ? perch->is_online() : FileResult<bool>(Unexpected(perch.error()));
        if (!online) {
            cannot_read(online.error());
            complete = false;
            continue;
        }
        const bool wanted = request.all || (request.offline ? !*online : *online);
        if (!wanted || (request.here && !worked_on(*perch, repository))) {
            continue;
        }
        const auto tag = *online ? "ONLINE" : "OFFLINE";
        if (request.verbose) {
            const auto pending = perch->pending_messages();
            if (!pending) {
                cannot_read(pending.error());
                complete = false;
            }
            print_to(stdout, "{}:{} pending={}\n", tag, utf8::printable(id),
                     pending ? std::to_string(*pending) : std::string("?"));
            const auto info = perch->read_info();
            if (info) {
                print_to(stdout, "{}\n", *info ? (*info)->dump(2) : "{}");
            } else {
                print_to(stderr, "vant list: cannot read {}\n", info.error());
            }
        } else {
            print_to(stdout, "{}:{}\n", tag, utf8::printable(id));
        }
        ++shown;
    }
    if (shown == 0 && complete) {
        print_to(stderr, "{}\n",
                 request.all || request.offline ? "No perches to show."
                                                : "No online listeners. Pass --all to include offline.");
    }
    if (!all_output_written("vant list", "the list")) {
        return exit_output_failed;
    }
    return complete ? exit_success : exit_failed;
}

} // namespace vant::tool
