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

bool worked_on(const Perch& perch, const std::string& repository) {
    const auto info = perch.read_info();
    if (!info || !*info) {
        return false;
    }
    const auto history = (*info)->find("project_history");
    return history != (*info)->end() && history->is_array() &&
           std::find(history->begin(), history->end(), repository) != history->end();
}

} // namespace

int run_list(const cli::Commands::List& request, const Environment& environment) {
    const auto repository = request.here ? current_repository_name() : std::string();
    std::size_t shown = 0;
    for (const auto& [id, perch] : vantery_perches(environment.locations)) {
        const bool online = perch.is_online();
        const bool wanted = request.all || (request.offline ? !online : online);
        if (!wanted || (request.here && !worked_on(perch, repository))) {
            continue;
        }
        const auto tag = online ? "ONLINE" : "OFFLINE";
        if (request.verbose) {
            print_to(stdout, "{}:{} pending={}\n", tag, id, perch.pending_messages());
            const auto info = perch.read_info();
            if (info) {
                print_to(stdout, "{}\n", *info ? (*info)->dump(2) : "{}");
            } else {
                print_to(stderr, "vant list: cannot read {}: {}\n", utf8::path_text(perch.info_file()),
                         info.error());
            }
        } else {
            print_to(stdout, "{}:{}\n", tag, id);
        }
        ++shown;
    }
    if (shown == 0) {
        print_to(stderr, "{}\n",
                 request.all || request.offline ? "No perches to show."
                                                : "No online listeners. Pass --all to include offline.");
    }
    if (!all_written(stdout)) {
        print_to(stderr, "vant list: the list could not be written to standard output\n");
        return exit_output_failed;
    }
    return exit_success;
}

} // namespace vant::tool
