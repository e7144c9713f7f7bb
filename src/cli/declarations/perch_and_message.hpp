/*
 * Declares the perch and messaging sub-commands of the top-level Commands set: setup, poll, send,
 * ring and list. Each chain gives the variant, the command word, the about text and the fields in
 * order. Positionals fill their places in that order, defaults_to texts are read as if they were
 * given, and hidden aliases are matched without appearing in help. setup and poll share the id and
 * mode pair, so both assume a mode of "listen" when it is left out.
 */
#pragma once

// The sub-commands that register a perch, wait for its messages, send to other perches and list
// them.

#include "cli/commands.hpp"
#include "cli/declarations/declaration.hpp"

namespace vant::cli::declarations {

using C = Commands;

// mode defaults to "listen", so "setup a1" parses like "setup a1 listen"; id has no default and
// must be given.
inline constexpr auto setup = subcommand<C::Setup>("Setup", "setup")
                                  .about("Register a perch (listener inbox)")
                                  .field(positional("id", &C::Setup::id))
                                  .field(positional("mode", &C::Setup::mode).defaults_to("listen"));

// The default of timeout is the text "500", read as if "--timeout 500" had been given. In the
// constant definition, each multi-word option id becomes its long name with hyphens for
// underscores, for example --pulse-interval and --session-id.
inline constexpr auto poll =
    subcommand<C::Poll>("Poll", "poll")
        .about("Poll for incoming messages")
        .field(positional("id", &C::Poll::id))
        .field(positional("mode", &C::Poll::mode).defaults_to("listen"))
        .field(option("setup", &C::Poll::setup))
        .field(option("live", &C::Poll::live))
        .field(option("psyche", &C::Poll::psyche))
        .field(option("timeout", &C::Poll::timeout)
                   .help("TCP accept timeout in milliseconds (default: 500)")
                   .defaults_to("500"))
        .field(option("session_id", &C::Poll::session_id)
                   .help("Use this session ID instead of generating one (accepts Claude Code UUID)"))
        .field(
            option("pulse_interval", &C::Poll::pulse_interval)
                .help(
                    "Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds with no "
                    "message"))
        .field(
            option("parent", &C::Poll::parent)
                .help(
                    "Phase 25.4 D-01/D-02: explicit parent id for nested perch-path composition. When set, "
                    "perch-path writes (info.json, ready, status, inbox/) land under "
                    "`vantery/<parent>/nested/<id>/`. When omitted, behavior is unchanged (flat). Passed by "
                    "the Psyche wrapper at `src/live/wrapper/mod::poll_psyche`. See "
                    "`.planning/phases/25.4-.../25.4-CONTEXT.md` (D-02, D-04)"))
        .field(option("once", &C::Poll::once)
                   .help("Exit after delivering one event (legacy one-shot mode for Bash fallback callers). "
                         "Default behavior is stream mode (long-running, one <EVENT> line per delivery)"));

// deliver is matched as this command but is not listed in help; target comes before from, and both
// are positional.
inline constexpr auto send =
    subcommand<C::Send>("Send", "send")
        .about("Send a message to a target perch (fire-and-forget)")
        .hidden_alias("deliver")
        .field(positional("target", &C::Send::target))
        .field(positional("from", &C::Send::from))
        .field(option("reply_to", &C::Send::reply_to).help("Reply to a sender"))
        .field(option("deferred", &C::Send::deferred)
                   .help("Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence"));

// ask is a hidden alias, though the about text names it.
inline constexpr auto ring = subcommand<C::Ring>("Ring", "ring")
                                 .about("Send a message and wait for reply (alias: ask)")
                                 .hidden_alias("ask")
                                 .field(positional("target", &C::Ring::target))
                                 .field(positional("from", &C::Ring::from));

// Has the same four options as live list; the --offline conflict binds both ways, so --all and
// --offline are rejected together in either order.
inline constexpr auto list =
    subcommand<C::List>("List", "list")
        .about(
            "List active perches. Default emits one terse line per agent (TAG:id). Pass --verbose for the "
            "full info.json dump and pending counts. Use --all to include offline, --offline for "
            "offline-only, --here to filter by current repo (matched via info.json.project_history overlap)")
        .field(option("all", &C::List::all).help("Include offline perches alongside online ones"))
        .field(option("offline", &C::List::offline)
                   .help("Show only offline perches (mutually exclusive with --all)")
                   .conflicts_with("all"))
        .field(option("here", &C::List::here)
                   .help("Filter perches by current-cwd repo-name overlap (project_history)"))
        .field(option("verbose", &C::List::verbose)
                   .help("Show full per-agent info.json dump and pending count. Default emits one terse "
                         "`{TAG}:{id}` line per agent"));

} // namespace vant::cli::declarations
