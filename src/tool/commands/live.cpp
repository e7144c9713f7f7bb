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

#include <string>
#include <unordered_set>
#include <vector>

namespace vant::tool {

namespace {

int failed(std::string_view sub_command, std::string_view what) {
    print_to(stderr, "vant live {}: {}\n", sub_command, what);
    return exit_failed;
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

// The perches that a start has marked ready, for a start that fails to take back.
using Marked = std::vector<OpenPerch>;

Expected<Done, std::string> bring_up(const Perch& place, const PerchRecord& record, Marked& marked) {
    auto perch = place.open(platform::Creation::make_if_missing);
    if (!perch) {
        return Unexpected(perch.error().message());
    }
    if (auto made = perch->prepare(); !made) {
        return Unexpected(made.error().message());
    }
    const auto online = perch->go_online(record);
    if (!online) {
        return Unexpected(online.error());
    }
    if (*online == OpenPerch::Marker::made) {
        marked.push_back(std::move(*perch));
    }
    return Done{};
}

// The psyche perch of an older build moves into the agent's; a link in its place is no perch to move.
Expected<Done, std::string> move_legacy_psyche(const AgentPerches& perches) {
    const auto legacy = perches.legacy_psyche.kind();
    if (!legacy) {
        return Unexpected(legacy.error().message());
    }
    if (*legacy == platform::EntryType::symbolic_link) {
        return Unexpected(
            FileError{perches.legacy_psyche.directory(), platform::FileProblem::symbolic_link}.message());
    }
    if (*legacy != platform::EntryType::directory) {
        return Done{};
    }
    const auto cannot_move = [&](const FileError& error) {
        return Unexpected(fmt::format("cannot move {} into {}: {}",
                                      utf8::printable_path(perches.legacy_psyche.directory()),
                                      utf8::printable_path(perches.psyche.directory()), error.message()));
    };
    const auto from = perches.legacy_psyche.open_parent(platform::Creation::open_existing);
    if (!from) {
        return cannot_move(from.error());
    }
    const auto to = perches.psyche.open_parent(platform::Creation::make_if_missing);
    if (!to) {
        return cannot_move(to.error());
    }
    if (auto moved = move_into(*from, perches.legacy_psyche.name(), *to, perches.psyche.name()); !moved) {
        return cannot_move(moved.error());
    }
    return Done{};
}

Expected<Done, std::string> bring_up_agent(const AgentPerches& perches, const PerchRecord& agent_record,
                                           const PerchRecord& psyche_record, Marked& marked) {
    if (auto up = bring_up(perches.agent, agent_record, marked); !up) {
        return Unexpected(fmt::format("cannot make the perch: {}", up.error()));
    }
    if (auto moved = move_legacy_psyche(perches); !moved) {
        return moved;
    }
    if (auto up = bring_up(perches.psyche, psyche_record, marked); !up) {
        return Unexpected(fmt::format("cannot make the psyche perch: {}", up.error()));
    }
    return Done{};
}

// A perch that is not there is down already.
Outcome stop(const Perch& place) {
    const auto perch = place.open(platform::Creation::open_existing);
    if (!perch) {
        if (perch.error().code == std::errc::no_such_file_or_directory) {
            return Done{};
        }
        return Unexpected(perch.error());
    }
    return perch->clear_ready();
}

} // namespace

// This build runs no wrapper loops: a live agent is the session that started it, so its perches
// name that process and stay online for as long as it runs.
//
// The agent goes into the live-agent record before any perch of it is marked ready, and a start that
// fails takes back what it marked: whatever shows online, `live stop --all` reaches, also when a run
// is killed halfway.
int run_live_start(const cli::LiveCommands::Start& request, const Environment& environment) {
    const auto& id = request.id;
    if (const auto fault = agent_id_fault(id, longest_perch_name(environment.locations), psyche_suffix)) {
        print_to(stderr, "vant live start: {}\n", *fault);
        return exit_usage;
    }
    const auto owner = platform::identity_of(platform::parent_process_id());
    const auto session = environment.session_id.value_or(new_session_id());
    const PerchRecord agent_record{id, "live", owner, session, "live"};
    const PerchRecord psyche_record{psyche_id_of(id), "poll", owner, session, "psyche"};
    if (const auto field = field_not_utf8(agent_record)) {
        print_to(stderr, "vant live start: the {} must be UTF-8 text\n", *field);
        return exit_usage;
    }
    auto record = LiveAgentRecord::hold(environment.locations);
    if (!record) {
        return failed("start", record.error());
    }

    const auto recorded_before = record->contents();
    record->add(id);
    if (auto saved = record->save(); !saved) {
        return failed("start", fmt::format("cannot update the live-agent record: {}", saved.error()));
    }
    const auto perches = perches_of(environment.locations, id);
    Marked marked;
    if (auto up = bring_up_agent(perches, agent_record, psyche_record, marked); !up) {
        for (const auto& perch : marked) {
            (void)perch.clear_ready();
        }
        record->restore(recorded_before);
        (void)record->save();
        return failed("start", fmt::format("cannot start {}: {}", id, up.error()));
    }
    print_to(stdout, "Live agent {} started\n", id);
    if (!all_output_written("vant live start", fmt::format("\"Live agent {} started\"", id))) {
        return exit_output_failed;
    }
    return exit_success;
}

// Only agents in the live-agent record are stopped: a perch that a plain `poll` listens at is no live
// agent, and its listener is left alone. The record is saved before anything is said to be stopped.
int run_live_stop(const cli::LiveCommands::Stop& request, const Environment& environment) {
    if (!request.id && !request.all) {
        print_to(stderr, "vant live stop: name a live agent, or pass --all\n");
        return exit_usage;
    }
    const auto longest_name = longest_perch_name(environment.locations);
    if (request.id) {
        if (const auto fault = agent_id_fault(*request.id, longest_name, psyche_suffix)) {
            print_to(stderr, "vant live stop: {}\n", *fault);
            return exit_usage;
        }
    }
    auto record = LiveAgentRecord::hold(environment.locations);
    if (!record) {
        return failed("stop", record.error());
    }
    if (request.id && !record->contains(*request.id)) {
        return failed("stop", fmt::format("no live agent named {}: the live-agent record does not hold it",
                                          *request.id));
    }

    const auto ids = request.all ? record->ids() : std::vector{*request.id};
    std::unordered_set<std::string> stopped;
    std::vector<std::string> stopped_in_order;
    std::vector<std::string> failures;
    for (const auto& id : ids) {
        if (stopped.contains(id)) {
            continue;
        }
        // Ids from the record were written by other programs and must name a perch, nothing else.
        if (const auto fault = agent_id_fault(id, longest_name, psyche_suffix)) {
            print_to(stderr, "vant live stop: skipped an id in the live-agent record: {}\n", *fault);
            continue;
        }
        const auto perches = perches_of(environment.locations, id);
        const auto down = stop(perches.agent);
        const auto psyche_down = down ? stop(perches.psyche) : down;
        if (!psyche_down) {
            failures.push_back(fmt::format("cannot stop {}: {}", id, psyche_down.error().message()));
            continue;
        }
        stopped.insert(id);
        stopped_in_order.push_back(id);
    }
    record->forget(stopped);
    if (auto saved = record->save(); !saved) {
        return failed("stop", fmt::format("cannot update the live-agent record: {}; the perches of {} agents "
                                          "were stopped, and the record still names them",
                                          saved.error(), stopped.size()));
    }
    for (const auto& id : stopped_in_order) {
        print_to(stdout, "Live agent {} stopped\n", id);
    }
    for (const auto& failure : failures) {
        print_to(stderr, "vant live stop: {}\n", failure);
    }
    if (!all_output_written("vant live stop", "the list of stopped agents")) {
        return exit_output_failed;
    }
    return failures.empty() ? exit_success : exit_failed;
}

} // namespace vant::tool
