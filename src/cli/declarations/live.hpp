/*
 * Declares the sub-commands reached under live and gathers them in a set tuple, which the
 * definition code turns into the children of the live command. Each declaration gives its variant,
 * its command word, its about text and its fields; positionals fill their places in list order,
 * and options are matched by long name. The order of the tuple must equal the order of the
 * LiveCommands variant, and a static check enforces this. A new sub-command therefore needs a
 * declaration, a tuple entry and a variant alternative, all at the same place.
 */
#pragma once

// The sub-commands of `live`: starting, stopping and listing live agents, their psyche state,
// signoff and forking.

#include "cli/commands.hpp"
#include "cli/declarations/declaration.hpp"

namespace vant::cli::declarations::live_commands {

using L = LiveCommands;

// Shared help text for the pulse_psyche option of revive and fork, pointing readers at the fuller
// wording on start.
inline constexpr std::string_view pulse_psyche_see_start = "260523-648: see LiveCommands::Start";

// An option whose member holds a single value and has no default is made required, just like a
// positional, so whether --period may be left out depends on its member type.
inline constexpr auto start =
    subcommand<L::Start>("Start", "start")
        .about("Start a live agent")
        .field(positional("id", &L::Start::id))
        .field(option("period", &L::Start::period))
        .field(option("pulse_psyche", &L::Start::pulse_psyche)
                   .help("260523-648: when set, routine cadence wakes (PULSE_TRIGGER) invoke the Psyche LLM "
                         "resume "
                         "turn. When unset (default), cadence wakes fire only the echo-commune gate"));

// id has no default, so whether "stop --all" parses without an id depends on the member type: a
// single value is required, an optional one is not.
inline constexpr auto stop = subcommand<L::Stop>("Stop", "stop")
                                 .about("Stop a live agent or all live agents")
                                 .field(positional("id", &L::Stop::id))
                                 .field(option("all", &L::Stop::all));

// --offline conflicts with --all, and the conflict binds both ways, so "list --all --offline" and
// "list --offline --all" are both rejected; --here and --verbose combine freely with either.
inline constexpr auto list =
    subcommand<L::List>("List", "list")
        .about(
            "List live agents. Default emits one terse line per agent (TAG:id). Pass --verbose for the full "
            "info.json dump and pending counts. Use --all to include offline, --offline for offline-only, "
            "--here to filter by current repo")
        .field(option("all", &L::List::all).help("Include offline live agents alongside online ones"))
        .field(option("offline", &L::List::offline)
                   .help("Show only offline live agents (mutually exclusive with --all)")
                   .conflicts_with("all"))
        .field(option("here", &L::List::here)
                   .help("Filter live agents by current-cwd repo-name overlap (project_history)"))
        .field(option("verbose", &L::List::verbose)
                   .help("Show full per-agent info.json dump and pending count. Default emits one terse "
                         "`{TAG}:{id}` line per agent"));

// Only the sender id comes from the command line; the about text puts the message body on stdin.
inline constexpr auto commune = subcommand<L::Commune>("Commune", "commune")
                                    .about("Send a communal update (reads message body from stdin)")
                                    .field(positional("self_id", &L::Commune::self_id));

// The parser checks seconds against the value type of its member, found through value_type_of.
inline constexpr auto pulse_wait = subcommand<L::PulseWait>("PulseWait", "pulse-wait")
                                       .about("Wait for a pulse")
                                       .field(positional("seconds", &L::PulseWait::seconds));

// It has no fields, so no argument group is added for it.
inline constexpr auto list_psyches =
    subcommand<L::ListPsyches>("ListPsyches", "list-psyches").about("List psyche processes");

inline constexpr auto psyche_download = subcommand<L::PsycheDownload>("PsycheDownload", "psyche-download")
                                            .about("Download psyche state")
                                            .field(positional("self_id", &L::PsycheDownload::self_id));

inline constexpr auto clear_psyche = subcommand<L::ClearPsyche>("ClearPsyche", "clear-psyche")
                                         .about("Clear psyche state")
                                         .field(positional("self_id", &L::ClearPsyche::self_id));

// self_id, then project, both positional and in that order.
inline constexpr auto suppress_drift =
    subcommand<L::SuppressDrift>("SuppressDrift", "suppress-drift")
        .about(
            "Write a per-(self_id, project) drift suppression marker so future psyche-download invocations "
            "skip the same-project drift directive (D-09 \"Don't ask again\" option)")
        .field(positional("self_id", &L::SuppressDrift::self_id))
        .field(positional("project", &L::SuppressDrift::project));

// Takes the same id, period and pulse_psyche fields as start.
inline constexpr auto revive =
    subcommand<L::Revive>("Revive", "revive")
        .about("Revive a live agent")
        .field(positional("id", &L::Revive::id))
        .field(option("period", &L::Revive::period))
        .field(option("pulse_psyche", &L::Revive::pulse_psyche).help(pulse_psyche_see_start));

inline constexpr auto boot_spine = subcommand<L::BootSpine>("BootSpine", "boot-spine")
                                       .about("Start the Spine supervisor")
                                       .field(positional("id", &L::BootSpine::id));

// has_psyche is a second positional, not an option, so it must follow id; message can be given as
// -m or by its long name.
inline constexpr auto signoff = subcommand<L::Signoff>("Signoff", "signoff")
                                    .about("Graceful signoff with INIT_SIGNOFF")
                                    .field(positional("id", &L::Signoff::id))
                                    .field(positional("has_psyche", &L::Signoff::has_psyche))
                                    .field(option("message", &L::Signoff::message)
                                               .short_option('m')
                                               .help("Optional final commune message bundled with signoff"));

// message is the trailing positional: after its first value every later word is a value, dashes
// included, so "amend-signoff a1 note --later" gives message the words note and --later. It has to
// stay last among the positionals.
inline constexpr auto amend_signoff = subcommand<L::AmendSignoff>("AmendSignoff", "amend-signoff")
                                          .about("Amend Psyche context after signoff with additional notes")
                                          .field(positional("self_id", &L::AmendSignoff::self_id))
                                          .field(positional("message", &L::AmendSignoff::message).trailing());

// src is filled before new_id; this declaration fixes only the order and the options, and does not
// itself perform the id checks named in the help texts.
inline constexpr auto fork =
    subcommand<L::Fork>("Fork", "fork")
        .about("Fork an existing live agent's psyche state to a new ID and start it. Copies {src}.md and "
               "{src}-memformat.xml from psyche_dir, then runs `live start <new_id>`. Both ids are validated "
               "against id_validate regex")
        .field(positional("src", &L::Fork::src)
                   .help("Source agent ID — must have an existing context file in psyches/tracked/"))
        .field(positional("new_id", &L::Fork::new_id)
                   .help("New agent ID — must not already have an vantery perch"))
        .field(option("period", &L::Fork::period))
        .field(option("pulse_psyche", &L::Fork::pulse_psyche).help(pulse_psyche_see_start));

// resolve is the only field; as with every option here, whether it needs a value follows from its
// member type.
inline constexpr auto pick_spec =
    subcommand<L::PickSpec>("PickSpec", "pick-spec")
        .about("Build an AskUserQuestion-ready JSON spec for /qel:live no-arg picker. Without --resolve, "
               "emits an "
               "`auto`/`pick`/`prompt-new` spec based on project-local repo history. With --resolve <name>, "
               "emits a `resolve` spec describing cross-repo collision state for that name")
        .field(
            option("resolve", &L::PickSpec::resolve)
                .help(
                    "Resolve a user-typed agent name against project + vantery state. When set, output kind "
                    "is \"resolve\" instead of auto/pick/prompt-new"));

} // namespace vant::cli::declarations::live_commands

namespace vant::cli::declarations {

// The specialisation through which the definition code walks the live declarations, in tuple
// order.
template <>
struct SubcommandSet<LiveCommands> {
    // The order of the entries is the order in which the sub-commands are added to live, and it
    // must match the LiveCommands variant alternatives one for one.
    static constexpr std::tuple declarations{
        live_commands::start,           live_commands::stop,         live_commands::list,
        live_commands::commune,         live_commands::pulse_wait,   live_commands::list_psyches,
        live_commands::psyche_download, live_commands::clear_psyche, live_commands::suppress_drift,
        live_commands::revive,          live_commands::boot_spine,   live_commands::signoff,
        live_commands::amend_signoff,   live_commands::fork,         live_commands::pick_spec,
    };
};
// Fails the build if the tuple and the variant disagree in order.
static_assert(declared_in_variant_order<LiveCommands>());

} // namespace vant::cli::declarations
