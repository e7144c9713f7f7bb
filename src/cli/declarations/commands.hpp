#pragma once

// The 31 top-level sub-commands in their order: the order of the definition, of the help's list,
// of the names the reader compares with, and of `Commands`' variant.

#include "cli/declarations/agent_session_sync_alarm.hpp"
#include "cli/declarations/hook_wrapper_diagnostic.hpp"
#include "cli/declarations/live.hpp"
#include "cli/declarations/perch_and_message.hpp"

namespace vant::cli::declarations {

template <>
struct SubcommandSet<Commands> {
    static constexpr std::tuple declarations{
        setup,
        poll,
        send,
        ring,
        list,
        whoami,
        stop,
        cleanup_session,
        gsd_setup,
        reboot,
        signoff,
        stash,
        reply,
        session_resume,
        plugin_session_start,
        sync_pull_async,
        psyche_sync_setup,
        live,
        new_alarm,
        version_remind,
        hook_subagent_start,
        hook_subagent_stop,
        list_working,
        psyche_wrapper,
        spine_wrapper,
        touch_wrapper,
        hook_check,
        hook_idle,
        hook_prompt,
        doctor,
        echo_commune,
    };
};
static_assert(declared_in_variant_order<Commands>());

} // namespace vant::cli::declarations
