/*
 * Each constant is a constexpr declaration built by copying. subcommand starts it, about and
 * hidden set its text and visibility, and each field call appends the next member of the variant,
 * so the calls must follow the member order of Commands. SubcommandSet<Commands> lists these
 * constants and checks that order and each field count at compile time.
 */
#pragma once

// The sub-commands of the agent's identity, stopping and rebooting, session housekeeping, the
// background sync, the entry to `live`, and one-shot alarms; four deprecated ones stay hidden.

#include "cli/commands.hpp"
#include "cli/declarations/declaration.hpp"
#include "cli/declarations/live.hpp"

namespace vant::cli::declarations {

using C = Commands;

// Whoami has no members, so its declaration has no fields.
inline constexpr auto whoami =
    subcommand<C::Whoami>("Whoami", "whoami").about("Identify which active perch belongs to this session");

// The optional id makes an optional positional with the value name ID. The bool all makes the flag
// --all.
inline constexpr auto stop = subcommand<C::Stop>("Stop", "stop")
                                 .about("Stop a perch or all perches")
                                 .field(positional("id", &C::Stop::id))
                                 .field(option("all", &C::Stop::all));

// The value name is SESSION_ID, the id in upper case.
inline constexpr auto cleanup_session = subcommand<C::CleanupSession>("CleanupSession", "cleanup-session")
                                            .about("Clean up a session")
                                            .field(positional("session_id", &C::CleanupSession::session_id));

inline constexpr auto gsd_setup =
    subcommand<C::GsdSetup>("GsdSetup", "gsd-setup").about("Set up GSD workflow");

// Because id is optional, reboot accepts no words after it.
inline constexpr auto reboot = subcommand<C::Reboot>("Reboot", "reboot")
                                   .about("Reboot an agent")
                                   .field(positional("id", &C::Reboot::id));

// Hidden: the CLI11 baseline puts it in an empty group, which keeps it out of the help. id is
// required, and has_psyche is an optional second positional.
inline constexpr auto signoff = subcommand<C::Signoff>("Signoff", "signoff")
                                    .about("Deprecated: use `live signoff` instead")
                                    .hidden()
                                    .field(positional("id", &C::Signoff::id))
                                    .field(positional("has_psyche", &C::Signoff::has_psyche));

// Same shape as signoff: a required id and an optional has_psyche, also hidden.
inline constexpr auto stash = subcommand<C::Stash>("Stash", "stash")
                                  .about("Deprecated: use signoff instead")
                                  .hidden()
                                  .field(positional("id", &C::Stash::id))
                                  .field(positional("has_psyche", &C::Stash::has_psyche));

inline constexpr auto reply = subcommand<C::Reply>("Reply", "reply")
                                  .about("Deprecated: use `send --reply-to` instead")
                                  .hidden()
                                  .field(positional("sender", &C::Reply::sender))
                                  .field(positional("my_id", &C::Reply::my_id));

inline constexpr auto session_resume =
    subcommand<C::SessionResume>("SessionResume", "session-resume").about("Resume a session");

inline constexpr auto plugin_session_start =
    subcommand<C::PluginSessionStart>("PluginSessionStart", "plugin-session-start")
        .about("Plugin SessionStart hook handler (env var injection + session-resume)");

// agent is text with no default, so --agent is a required option. --project is optional because
// its member is a std::optional.
inline constexpr auto sync_pull_async = subcommand<C::SyncPullAsync>("SyncPullAsync", "sync-pull-async")
                                            .about("Phase 35: fire-and-forget pull for the UserPromptSubmit "
                                                   "detached child. Always exits 0; silent on "
                                                   "no-op (D-14). Not user-facing")
                                            .field(option("agent", &C::SyncPullAsync::agent))
                                            .field(option("project", &C::SyncPullAsync::project));

// disable is a bool, so --disable is a flag.
inline constexpr auto psyche_sync_setup =
    subcommand<C::PsycheSyncSetup>("PsycheSyncSetup", "psyche-sync-setup")
        .about(
            "Phase 35: unified setup driver (auto + manual paths both route through here). Idempotent; safe "
            "to re-run")
        .field(option("disable", &C::PsycheSyncSetup::disable)
                   .help("Force-disable sync (D-19 user-driven hard stop)"));

// The nested field puts the LiveCommands set below `live`. Live has this one member.
inline constexpr auto live = subcommand<C::Live>("Live", "live")
                                 .about("Live agent subcommands")
                                 .field(nested("command", &C::Live::command));

// message_file gives the long option --message-file, with its underscore turned into a hyphen, and
// the value name MESSAGE_FILE; it is optional because its type is a std::optional. The message
// list is trailing: once it has its first word, every later word is message text, so after `call`,
// a later `--home` is added to message too.
inline constexpr auto new_alarm =
    subcommand<C::NewAlarm>("NewAlarm", "new-alarm")
        .about("Schedule a one-shot timed reminder. The Self listener owns firing (relocated under $VANT in "
               "Phase 18.7)")
        .field(positional("self_id", &C::NewAlarm::self_id))
        .field(positional("time_spec", &C::NewAlarm::time_spec))
        .field(
            option("message_file", &C::NewAlarm::message_file)
                .help("Optional path to a file whose contents are used as the alarm body. Takes precedence "
                      "over stdin when set. Positional message args still win over both (MSYS-safe "
                      "transports, D-14)"))
        .field(positional("message", &C::NewAlarm::message).trailing());

// old is text with no default, so it is a required positional. Like signoff, stash and reply, this
// sub-command is hidden.
inline constexpr auto version_remind =
    subcommand<C::VersionRemind>("VersionRemind", "version-remind")
        .about("DEPRECATED (hotfix-260517-6om): 'Remind me later' AUQ option removed in v1.10.12 due to "
               "infinite-loop risk (sentinel rollback → next Stop fires immediately → loop). Subcommand "
               "retained for any in-flight invocations from older block payloads; do NOT advertise. Future "
               "cleanup: full removal in a later milestone")
        .hidden()
        .field(
            positional("old", &C::VersionRemind::old)
                .help("The previous version to roll the sentinel back to (e.g. `1.10.9`). MUST match the "
                      "`old` value from the <qel-version-changelog> block Claude received — the subcommand "
                      "has no way to infer it otherwise"));

} // namespace vant::cli::declarations
