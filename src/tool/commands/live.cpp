#include "support/utf8.hpp"
#include "tool/agent_id.hpp"
#include "tool/commands/commands.hpp"
#include "tool/exit_codes.hpp"
#include "tool/live_agent_record.hpp"
#include "tool/output.hpp"
#include "tool/perch/move_into.hpp"
#include "tool/perch/perch.hpp"
#include "tool/platform/process.hpp"
#include "tool/session_ids.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vant::tool {

namespace {

int failed(std::string_view sub_command, std::string_view what) {
    print_to(stderr, "vant live {}: {}\n", sub_command, what);
    return exit_refused;
}

// An agent's own perch and the psyche perch kept inside it.
struct AgentPerches {
    Perch agent;
    Perch psyche;
    Perch legacy_psyche; // where older builds kept the psyche perch, beside the agent's
};

AgentPerches perches_of(const Locations& locations, std::string_view id) {
    const auto psyche_id = psyche_id_of(id);
    return {perch_of(locations, id), nested_perch_of(locations, id, psyche_id),
            perch_of(locations, psyche_id)};
}

Expected<Done, std::string> bring_up(const Perch& perch, const PerchRecord& record) {
    if (auto made = perch.prepare(); !made) {
        return Unexpected(fmt::format("{}: {}", utf8::path_text(perch.inbox()), made.error().message()));
    }
    return perch.go_online(record);
}

} // namespace

// This build runs no wrapper loops: a live agent is the session that started it, so its perches
// name that process and stay online for as long as it runs.
int run_live_start(const cli::LiveCommands::Start& request, const Environment& environment) {
    const auto& id = request.id;
    if (!is_valid_agent_id(id)) {
        print_to(stderr, "vant live start: agent ids are letters, digits, '.', '_' and '-', got '{}'\n", id);
        return exit_usage;
    }
    auto record = LiveAgentRecord::load(environment.locations.live_agent_record());
    if (!record) {
        return failed("start", record.error());
    }

    const auto owner = platform::parent_process_id();
    const auto session = environment.session_id.value_or(new_session_id());
    const PerchRecord agent_record{id, "live", owner, session, "live"};
    const PerchRecord psyche_record{psyche_id_of(id), "poll", owner, session, "psyche"};
    if (const auto field = field_not_utf8(agent_record)) {
        print_to(stderr, "vant live start: the {} must be UTF-8 text\n", *field);
        return exit_usage;
    }

    const auto perches = perches_of(environment.locations, id);
    if (auto up = bring_up(perches.agent, agent_record); !up) {
        return failed("start", fmt::format("cannot make the perch of {}: {}", id, up.error()));
    }
    if (perches.legacy_psyche.exists()) {
        if (auto moved = move_into(perches.legacy_psyche.directory(), perches.psyche.directory()); !moved) {
            return failed("start",
                          fmt::format("cannot move {} into {}: {}",
                                      utf8::path_text(perches.legacy_psyche.directory()),
                                      utf8::path_text(perches.psyche.directory()), moved.error().message()));
        }
    }
    if (auto up = bring_up(perches.psyche, psyche_record); !up) {
        return failed("start", fmt::format("cannot make the psyche perch of {}: {}", id, up.error()));
    }

    record->add(id);
    if (auto saved = record->save(); !saved) {
        return failed("start",
                      fmt::format("cannot update the live-agent record: {}", saved.error().message()));
    }
    print_to(stdout, "Live agent {} started\n", id);
    return exit_success;
}

int run_live_stop(const cli::LiveCommands::Stop& request, const Environment& environment) {
    if (!request.id && !request.all) {
        print_to(stderr, "vant live stop: name a live agent, or pass --all\n");
        return exit_usage;
    }
    if (request.id && !is_valid_agent_id(*request.id)) {
        print_to(stderr, "vant live stop: agent ids are letters, digits, '.', '_' and '-', got '{}'\n",
                 *request.id);
        return exit_usage;
    }
    auto record = LiveAgentRecord::load(environment.locations.live_agent_record());
    if (!record) {
        return failed("stop", record.error());
    }

    auto ids = request.all ? record->ids() : std::vector<std::string>{};
    if (request.id && std::find(ids.begin(), ids.end(), *request.id) == ids.end()) {
        ids.push_back(*request.id);
    }
    for (const auto& id : ids) {
        // Ids from the record were written by other programs and must name a perch, nothing else.
        if (!is_valid_agent_id(id)) {
            print_to(stderr, "vant live stop: skipped {:?} in the live-agent record: not an agent id\n", id);
            continue;
        }
        const auto perches = perches_of(environment.locations, id);
        if (!record->contains(id) && !perches.agent.exists()) {
            return failed("stop", fmt::format("no live agent named {}", id));
        }
        for (const Perch* perch : {&perches.agent, &perches.psyche}) {
            if (auto down = perch->clear_ready(); !down) {
                return failed("stop", fmt::format("cannot stop {}: {}", id, down.error().message()));
            }
        }
        record->forget(id);
        print_to(stdout, "Live agent {} stopped\n", id);
    }
    if (auto saved = record->save(); !saved) {
        return failed("stop",
                      fmt::format("cannot update the live-agent record: {}", saved.error().message()));
    }
    return exit_success;
}

} // namespace vant::tool
