/*
 * Each sub-command is a plain aggregate whose members become its arguments, and each set of
 * sub-commands wraps a std::variant of them with a typed get_if accessor. Cli optionally holds
 * Commands. Choosing `live` stores a LiveCommands inside Commands::Live, so a live sub-command is
 * reached in two steps. The declarations read these types through member pointers and count their
 * members, so the member lists and variant orders here must be kept in step with them.
 */
#pragma once

// The tool's parsed command line: `Cli` holds the matched sub-command, one of the variants of
// `Commands`; `Commands::Live` holds one of `LiveCommands`. The fields of each variant are its
// arguments; their names are the argument ids. Plain aggregates: value-initialize them (`{}`).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vant::cli {

// The sub-commands below `live`; the Live alternative of Commands holds one of them as its nested
// field.
struct LiveCommands {
    struct Start {
        std::string id;
        std::optional<std::uint64_t> period;
        // A bool member is declared as a flag.
        bool pulse_psyche;
    };
    struct Stop {
        std::optional<std::string> id;
        bool all;
    };
    struct List {
        bool all;
        bool offline;
        bool here;
        bool verbose;
    };
    struct Commune {
        std::optional<std::string> self_id;
    };
    struct PulseWait {
        std::uint64_t seconds;
    };
    struct ListPsyches {};
    struct PsycheDownload {
        std::optional<std::string> self_id;
    };
    struct ClearPsyche {
        std::optional<std::string> self_id;
    };
    struct SuppressDrift {
        std::string self_id;
        std::string project;
    };
    struct Revive {
        std::string id;
        std::optional<std::uint64_t> period;
        bool pulse_psyche;
    };
    struct BootSpine {
        std::string id;
    };
    struct Signoff {
        std::string id;
        std::optional<std::string> has_psyche;
        std::optional<std::string> message;
    };
    struct AmendSignoff {
        std::string self_id;
        // A list of text can only be a positional and takes one or more values: the words `zephro
        // wake up now` give self_id "zephro" and message {"wake", "up", "now"}.
        std::vector<std::string> message;
    };
    struct Fork {
        std::string src;
        std::string new_id;
        std::optional<std::uint64_t> period;
        bool pulse_psyche;
    };
    struct PickSpec {
        std::optional<std::string> resolve;
    };

    using Variant =
        std::variant<Start, Stop, List, Commune, PulseWait, ListPsyches, PsycheDownload, ClearPsyche,
                     SuppressDrift, Revive, BootSpine, Signoff, AmendSignoff, Fork, PickSpec>;
    // declaration_of finds an alternative's declaration by that alternative's index in this
    // variant, so this order must be the order of SubcommandSet<LiveCommands>::declarations.
    Variant value;

    // Returns a pointer into value when value holds Alternative, and null otherwise. The pointer
    // stays valid only as long as this object lives.
    template <class Alternative>
    const Alternative* get_if() const {
        return std::get_if<Alternative>(&value);
    }
};

struct Commands {
    struct Setup {
        std::string id;
        std::string mode;
    };
    struct Poll {
        std::string id;
        std::string mode;
        bool setup;
        bool live;
        bool psyche;
        // Text and integer members are required unless their declaration gives a default.
        std::uint64_t timeout;
        std::optional<std::string> session_id;
        std::optional<std::uint64_t> pulse_interval;
        std::optional<std::string> parent;
        bool once;
    };
    struct Send {
        std::string target;
        std::optional<std::string> from;
        std::optional<std::string> reply_to;
        bool deferred;
    };
    struct Ring {
        std::string target;
        std::optional<std::string> from;
    };
    struct List {
        bool all;
        bool offline;
        bool here;
        bool verbose;
    };
    struct Whoami {};
    struct Stop {
        std::optional<std::string> id;
        bool all;
    };
    struct CleanupSession {
        std::optional<std::string> session_id;
    };
    struct GsdSetup {};
    struct Reboot {
        std::optional<std::string> id;
    };
    struct Signoff {
        std::string id;
        std::optional<std::string> has_psyche;
    };
    struct Stash {
        std::string id;
        std::optional<std::string> has_psyche;
    };
    struct Reply {
        std::string sender;
        std::optional<std::string> my_id;
    };
    struct SessionResume {};
    struct PluginSessionStart {};
    struct SyncPullAsync {
        std::string agent;
        std::optional<std::string> project;
    };
    struct PsycheSyncSetup {
        bool disable;
    };
    struct Live {
        LiveCommands command;
    };
    struct NewAlarm {
        std::string self_id;
        std::string time_spec;
        std::optional<std::filesystem::path> message_file;
        std::vector<std::string> message;
    };
    struct VersionRemind {
        std::string old;
    };
    struct HookSubagentStart {};
    struct HookSubagentStop {};
    struct ListWorking {
        std::optional<std::string> self_id;
    };
    struct PsycheWrapper {
        std::string self_id;
        std::uint64_t period;
        // std::uint32_t is one of the integer types the declarations accept for a single value,
        // alongside std::uint64_t and text.
        std::uint32_t gen;
        std::string session_name;
        // This is text, unlike the pulse_psyche flag of the live sub-commands.
        std::string pulse_psyche;
    };
    struct SpineWrapper {
        std::string spine_id;
        std::string touch_id;
    };
    struct TouchWrapper {
        std::string spine_id;
        std::string touch_id;
    };
    struct HookCheck {};
    struct HookIdle {};
    struct HookPrompt {};
    struct Doctor {
        bool fix;
    };
    struct EchoCommune {
        bool force;
        bool forward_to_self;
        std::string session_uuid;
        std::string self_id;
        std::string psyche_id;
    };

    using Variant =
        std::variant<Setup, Poll, Send, Ring, List, Whoami, Stop, CleanupSession, GsdSetup, Reboot, Signoff,
                     Stash, Reply, SessionResume, PluginSessionStart, SyncPullAsync, PsycheSyncSetup, Live,
                     NewAlarm, VersionRemind, HookSubagentStart, HookSubagentStop, ListWorking, PsycheWrapper,
                     SpineWrapper, TouchWrapper, HookCheck, HookIdle, HookPrompt, Doctor, EchoCommune>;
    // A static_assert in the declarations checks two things: this order matches
    // SubcommandSet<Commands>::declarations, and each alternative has as many members as its
    // declaration has fields. Adding a member or an alternative therefore needs the matching
    // declaration.
    Variant value;

    template <class Alternative>
    const Alternative* get_if() const {
        return std::get_if<Alternative>(&value);
    }
};

// The parsed command line. After a successful parse `command` is present: a command line naming
// no sub-command gets the help instead. It is absent only for matches naming none of `Commands`.
struct Cli {
    std::optional<Commands> command;
};

} // namespace vant::cli
