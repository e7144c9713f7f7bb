/*
 * Declares, as compile-time values, the hidden sub-commands that hook handlers and the tool's own
 * child loops are run with, plus the visible list-working and doctor. Each value chains
 * subcommand<T> with an about text, an optional hidden() and its fields in order. The definition
 * code turns every field into a parser argument and every hidden() into a hidden command.
 * Positionals fill their places in list order, and one without defaults_to is made required when
 * its member holds a single value. The pulse_psyche default of "0" is read as if it were given, so
 * a _psyche-wrapper vector that stops after session_name parses the same as one ending in "0".
 */
#pragma once

// The host's hook handlers, the loops the tool starts as children of itself, the echo-commune
// handler (all hidden), and the two visible diagnostics.

#include "cli/commands.hpp"
#include "cli/declarations/declaration.hpp"

namespace vant::cli::declarations {

using C = Commands;

// No fields, so the command gets no argument group and accepts no words after its name; the about
// text puts its input on stdin instead.
inline constexpr auto hook_subagent_start =
    subcommand<C::HookSubagentStart>("HookSubagentStart", "hook-subagent-start")
        .about("Hidden: SubagentStart hook handler (reads stdin JSON)")
        .hidden();

// Same shape as hook-subagent-start: hidden and without fields.
inline constexpr auto hook_subagent_stop =
    subcommand<C::HookSubagentStop>("HookSubagentStop", "hook-subagent-stop")
        .about("Hidden: SubagentStop hook handler (reads stdin JSON)")
        .hidden();

// Visible, unlike its neighbours; self_id has no default, so it is required if its member holds a
// single value.
inline constexpr auto list_working = subcommand<C::ListWorking>("ListWorking", "list-working")
                                         .about("List active working perches")
                                         .field(positional("self_id", &C::ListWorking::self_id));

// Its positions are the argument vector that `live start` passes; the older vector without the
// last value must still parse.
inline constexpr auto psyche_wrapper =
    subcommand<C::PsycheWrapper>("PsycheWrapper", "_psyche-wrapper")
        .about("Hidden: Psyche wrapper loop (spawned by live start)")
        .hidden()
        .field(positional("self_id", &C::PsycheWrapper::self_id))
        .field(positional("period", &C::PsycheWrapper::period))
        .field(positional("gen", &C::PsycheWrapper::gen))
        .field(positional("session_name", &C::PsycheWrapper::session_name))
        .field(positional("pulse_psyche", &C::PsycheWrapper::pulse_psyche)
                   .help("260523-648: pulse-psyche gate passed as positional `\"1\"`/`\"0\"`. Parsed via "
                         "`arg == \"1\"` inside the dispatch arm. Trailing slot per argv ordering "
                         "`[wrapper, id, period, gen, session_name, pulse_psyche]`")
                   .defaults_to("0"));

// spine_id must come before touch_id, since positionals take their places in the order listed;
// neither has a default.
inline constexpr auto spine_wrapper = subcommand<C::SpineWrapper>("SpineWrapper", "_spine-wrapper")
                                          .about("Hidden: Spine wrapper loop (spawned by boot-spine)")
                                          .hidden()
                                          .field(positional("spine_id", &C::SpineWrapper::spine_id))
                                          .field(positional("touch_id", &C::SpineWrapper::touch_id));

// Takes the same two ids in the same order as spine_wrapper.
inline constexpr auto touch_wrapper = subcommand<C::TouchWrapper>("TouchWrapper", "_touch-wrapper")
                                          .about("Hidden: Touch health-check loop (spawned by Spine wrapper)")
                                          .hidden()
                                          .field(positional("spine_id", &C::TouchWrapper::spine_id))
                                          .field(positional("touch_id", &C::TouchWrapper::touch_id));

inline constexpr auto hook_check = subcommand<C::HookCheck>("HookCheck", "hook-check")
                                       .about("Hidden: PreToolUse hook handler (reads stdin JSON)")
                                       .hidden();

// The bar in the about text is help wording only; the command itself takes no words.
inline constexpr auto hook_idle =
    subcommand<C::HookIdle>("HookIdle", "hook-idle")
        .about("Hidden: Notification|idle_prompt hook handler (reads stdin JSON)")
        .hidden();

inline constexpr auto hook_prompt = subcommand<C::HookPrompt>("HookPrompt", "hook-prompt")
                                        .about("Hidden: UserPromptSubmit hook handler (reads stdin JSON)")
                                        .hidden();

// The long name of fix is derived from its id; if its member is a flag, it is never required and
// takes no value.
inline constexpr auto doctor =
    subcommand<C::Doctor>("Doctor", "doctor")
        .about("Run diagnostic checks on vant/qel health")
        .field(
            option("fix", &C::Doctor::fix).help("Auto-fix issues (clean stale perches, registry entries)"));

// The two options may appear anywhere on the line, while session_uuid, self_id and psyche_id fill
// the positions in that order; none of these fields sets a default.
inline constexpr auto echo_commune =
    subcommand<C::EchoCommune>("EchoCommune", "_echo-commune")
        .about("Hidden: Echo commune handler (spawned by wrapper sentinel or Phase 29 trigger paths)")
        .hidden()
        .field(
            option("force", &C::EchoCommune::force)
                .help("Phase 29 D12: bypass cadence + sentinel gates (wrapper-side check). PRESERVES the "
                      "`VANT_ECHO_COMMUNE` recursion guard and the freshness invariant (no `--resume`) "
                      "unconditionally. Defaults to false so the existing Stop-hook and cadence callers stay "
                      "backward compatible"))
        .field(option("forward_to_self", &C::EchoCommune::forward_to_self)
                   .help("Phase 29 D8: when true, the subprocess dual-dispatches the `<EVENT "
                         "type=\"echo_commune\" ...>` envelope to Self's inbox in addition to the existing "
                         "Psyche-bundle delivery. Defaults to false so cadence + Stop-hook fires stay "
                         "Psyche-only"))
        .field(positional("session_uuid", &C::EchoCommune::session_uuid))
        .field(positional("self_id", &C::EchoCommune::self_id))
        .field(positional("psyche_id", &C::EchoCommune::psyche_id));

} // namespace vant::cli::declarations
