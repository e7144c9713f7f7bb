// Argument vectors against the whole definition: each is accepted with the compact rendering of
// the command it parses to (which checks matching, reading and rendering at once), or rejected with
// the kind of error it gets.

#include "cli/parse_cli.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace vant::cli {
namespace {

// One case that must parse: the words typed after the program name, and the debug::to_string
// rendering expected for the parsed command.
struct Accepted {
    std::vector<std::string> words;
    std::string rendering;
};

// One case that must fail: the words typed after the program name, and the ErrorKind expected. The
// message text is not compared here.
struct Rejected {
    std::vector<std::string> words;
    ErrorKind kind;
};

// Puts "vant" in front as argv[0], so each case lists only what a user types after the program
// name. An empty list becomes {"vant"} alone, which the frame test expects to display help.
Expected<Cli, Error> parse_words(const std::vector<std::string>& words) {
    std::vector<std::string> argv{"vant"};
    argv.insert(argv.end(), words.begin(), words.end());
    return parse_cli(std::move(argv));
}

// Checks the cases in order, each under a SCOPED_TRACE that spells the line as typed. ASSERT_TRUE
// returns from this helper at the first case that fails to parse, so later cases in the same list
// go unchecked until that one passes. A wrong rendering only records a failure, and the loop goes
// on.
void expect_accepted(const std::vector<Accepted>& cases) {
    for (const Accepted& accepted : cases) {
        SCOPED_TRACE(fmt::format("vant {}", fmt::join(accepted.words, " ")));
        const auto cli = parse_words(accepted.words);
        ASSERT_TRUE(cli.has_value()) << cli.error().message();
        // One string covers matching, value conversion and defaults together. For example, poll's
        // timeout renders as 500 when it is not given, and optional values render as None or
        // Some(...).
        EXPECT_EQ(debug::to_string(cli->command), accepted.rendering);
    }
}

// Works like expect_accepted in reverse. The first case that parses stops the helper and prints
// its rendering. Otherwise only the error kind is compared, and the message is streamed to help
// diagnose a failure.
void expect_rejected(const std::vector<Rejected>& cases) {
    for (const Rejected& rejected : cases) {
        SCOPED_TRACE(fmt::format("vant {}", fmt::join(rejected.words, " ")));
        const auto cli = parse_words(rejected.words);
        // gtest evaluates the streamed operand only when the assertion fails, which is exactly
        // when cli holds a command to render.
        ASSERT_FALSE(cli.has_value()) << debug::to_string(cli->command);
        EXPECT_EQ(cli.error().kind(), rejected.kind) << cli.error().message();
    }
}

// The hidden wrapper takes four required positionals and an optional fifth. The fifth is kept as
// text, so "yes" passes through, and it defaults to "0". period reaches 18446744073709551615
// (2^64−1) and gen reaches 4294967295 (2^32−1). A leading plus sign is accepted and dropped.
TEST(ParseCli, PsycheWrapperKeepsItsFiveArgumentVector) {
    expect_accepted({
        {{"_psyche-wrapper", "zephro", "480", "30", "zephro-session"},
         R"(Some(PsycheWrapper { self_id: "zephro", period: 480, gen: 30, session_name: "zephro-session", pulse_psyche: "0" }))"},
        {{"_psyche-wrapper", "zephro", "480", "30", "zephro-session", "1"},
         R"(Some(PsycheWrapper { self_id: "zephro", period: 480, gen: 30, session_name: "zephro-session", pulse_psyche: "1" }))"},
        {{"_psyche-wrapper", "z", "0", "0", "s", "yes"},
         R"(Some(PsycheWrapper { self_id: "z", period: 0, gen: 0, session_name: "s", pulse_psyche: "yes" }))"},
        {{"_psyche-wrapper", "z", "18446744073709551615", "4294967295", "s"},
         R"(Some(PsycheWrapper { self_id: "z", period: 18446744073709551615, gen: 4294967295, session_name: "s", pulse_psyche: "0" }))"},
        {{"_psyche-wrapper", "z", "+480", "+30", "s"},
         R"(Some(PsycheWrapper { self_id: "z", period: 480, gen: 30, session_name: "s", pulse_psyche: "0" }))"},
    });
}

TEST(ParseCli, PerchAndMessageSubcommands) {
    // Defaults show in every rendering: setup's mode is "listen" and poll's timeout is 500. The
    // aliases deliver and ask produce the same Send and Ring variants as their sub-commands, so
    // each alias case is rendered identically to its counterpart.
    expect_accepted({
        {{"setup", "zephro"}, R"(Some(Setup { id: "zephro", mode: "listen" }))"},
        {{"setup", "zephro", "talk"}, R"(Some(Setup { id: "zephro", mode: "talk" }))"},
        {{"poll", "a"},
         R"(Some(Poll { id: "a", mode: "listen", setup: false, live: false, psyche: false, timeout: 500, session_id: None, pulse_interval: None, parent: None, once: false }))"},
        {{"poll", "a", "--psyche", "--pulse-interval", "2"},
         R"(Some(Poll { id: "a", mode: "listen", setup: false, live: false, psyche: true, timeout: 500, session_id: None, pulse_interval: Some(2), parent: None, once: false }))"},
        {{"poll", "a", "--parent", "p", "--session-id", "s", "--once", "--setup", "--live"},
         R"(Some(Poll { id: "a", mode: "listen", setup: true, live: true, psyche: false, timeout: 500, session_id: Some("s"), pulse_interval: None, parent: Some("p"), once: true }))"},
        {{"poll", "a", "--timeout", "0", "--pulse-interval", "18446744073709551615"},
         R"(Some(Poll { id: "a", mode: "listen", setup: false, live: false, psyche: false, timeout: 0, session_id: None, pulse_interval: Some(18446744073709551615), parent: None, once: false }))"},
        // Decimal only: a leading zero is no octal prefix.
        {{"poll", "a", "--timeout=010"},
         R"(Some(Poll { id: "a", mode: "listen", setup: false, live: false, psyche: false, timeout: 10, session_id: None, pulse_interval: None, parent: None, once: false }))"},
        {{"send", "t"}, R"(Some(Send { target: "t", from: None, reply_to: None, deferred: false }))"},
        {{"send", "t", "f", "--reply-to", "r", "--deferred"},
         R"(Some(Send { target: "t", from: Some("f"), reply_to: Some("r"), deferred: true }))"},
        {{"deliver", "t", "f", "--reply-to", "r", "--deferred"},
         R"(Some(Send { target: "t", from: Some("f"), reply_to: Some("r"), deferred: true }))"},
        {{"ring", "t", "f"}, R"(Some(Ring { target: "t", from: Some("f") }))"},
        {{"ask", "t", "f"}, R"(Some(Ring { target: "t", from: Some("f") }))"},
        {{"list"}, R"(Some(List { all: false, offline: false, here: false, verbose: false }))"},
        {{"list", "--offline", "--here", "--verbose"},
         R"(Some(List { all: false, offline: true, here: true, verbose: true }))"},
        // `--opt=` gives the empty value; after `=`, a value may look like an option.
        {{"poll", "a", "--session-id=", "--parent=--once"},
         R"(Some(Poll { id: "a", mode: "listen", setup: false, live: false, psyche: false, timeout: 500, session_id: Some(""), pulse_interval: None, parent: Some("--once"), once: false }))"},
        // After `--`, a dashed word is a value.
        {{"setup", "--", "-5"}, R"(Some(Setup { id: "-5", mode: "listen" }))"},
    });
    // The split between kinds: invalid_value means a value was attached but could not be read, as
    // with 2^64, "abc", "0x10", "=-1", an empty "=" or "++1". wrong_number_of_values means no
    // value was attached: the option is last, the next word starts with a dash (so "--timeout -1"
    // lands here while "--timeout=-1" does not), or a flag gets one through "=".
    expect_rejected({
        {{"setup"}, ErrorKind::missing_required_argument},
        {{"setup", "a", "b", "c"}, ErrorKind::unknown_argument},
        {{"ring", "a", "b", "c"}, ErrorKind::unknown_argument},
        {{"list", "a"}, ErrorKind::unknown_argument},
        {{"poll", "a", "--timeout", "18446744073709551616"}, ErrorKind::invalid_value},
        {{"poll", "a", "--timeout", "abc"}, ErrorKind::invalid_value},
        {{"poll", "a", "--timeout", "0x10"}, ErrorKind::invalid_value},
        {{"poll", "a", "--timeout=-1"}, ErrorKind::invalid_value},
        {{"poll", "a", "--timeout="}, ErrorKind::invalid_value},
        {{"poll", "a", "--timeout", "++1"}, ErrorKind::invalid_value},
        {{"poll", "a", "--pulse-interval", "18446744073709551616"}, ErrorKind::invalid_value},
        {{"poll", "a", "--timeout"}, ErrorKind::wrong_number_of_values},
        // An option whose next word looks like an option has no value.
        {{"poll", "a", "--session-id", "--once"}, ErrorKind::wrong_number_of_values},
        {{"poll", "a", "--timeout", "-1"}, ErrorKind::wrong_number_of_values},
        // A flag takes no value, whatever it is.
        {{"poll", "a", "--once=true"}, ErrorKind::wrong_number_of_values},
        // Any argument but a list is given once.
        {{"poll", "a", "--timeout", "1", "--timeout", "2"}, ErrorKind::argument_conflict},
        {{"poll", "a", "--once", "--once"}, ErrorKind::argument_conflict},
        {{"list", "--verbose", "--verbose"}, ErrorKind::argument_conflict},
        // Before the first value, a dashed word is an option, and these name none.
        {{"setup", "-5"}, ErrorKind::unknown_argument},
        {{"setup", "--!x"}, ErrorKind::unknown_argument},
        {{"list", "--all", "--offline"}, ErrorKind::argument_conflict},
        {{"list", "--offline", "--all"}, ErrorKind::argument_conflict},
        {{"list", "--all=false"}, ErrorKind::wrong_number_of_values},
        {{"send", "t", "--once"}, ErrorKind::unknown_argument},
        // An unexpected word is named before what only the whole line shows, wherever it stands.
        {{"list", "--all", "--offline", "--bogus"}, ErrorKind::unknown_argument},
        {{"list", "--bogus", "--all", "--offline"}, ErrorKind::unknown_argument},
        {{"list", "--verbose", "--verbose", "x"}, ErrorKind::unknown_argument},
    });
}

TEST(ParseCli, AgentSessionSyncAndAlarmSubcommands) {
    // Optional positionals and flags may come in either order (stop a --all and stop --all a give
    // the same result), and an absent optional renders None. new-alarm's message is a trailing
    // list that may be empty. Once that list has taken a word, every later word joins it unread,
    // including "--message-file", "-5" and "--".
    expect_accepted({
        {{"whoami"}, "Some(Whoami)"},
        {{"gsd-setup"}, "Some(GsdSetup)"},
        {{"session-resume"}, "Some(SessionResume)"},
        {{"plugin-session-start"}, "Some(PluginSessionStart)"},
        {{"stop"}, "Some(Stop { id: None, all: false })"},
        {{"stop", "a", "--all"}, R"(Some(Stop { id: Some("a"), all: true }))"},
        {{"stop", "--all", "a"}, R"(Some(Stop { id: Some("a"), all: true }))"},
        {{"cleanup-session"}, "Some(CleanupSession { session_id: None })"},
        {{"reboot", "b"}, R"(Some(Reboot { id: Some("b") }))"},
        {{"signoff", "a"}, R"(Some(Signoff { id: "a", has_psyche: None }))"},
        {{"stash", "a", "b"}, R"(Some(Stash { id: "a", has_psyche: Some("b") }))"},
        {{"reply", "s", "m"}, R"(Some(Reply { sender: "s", my_id: Some("m") }))"},
        {{"sync-pull-async", "--agent", "a"}, R"(Some(SyncPullAsync { agent: "a", project: None }))"},
        {{"sync-pull-async", "--project", "p", "--agent", "a"},
         R"(Some(SyncPullAsync { agent: "a", project: Some("p") }))"},
        {{"psyche-sync-setup", "--disable"}, "Some(PsycheSyncSetup { disable: true })"},
        {{"version-remind", "1.10.9"}, R"(Some(VersionRemind { old: "1.10.9" }))"},
        {{"new-alarm", "a", "b"},
         R"(Some(NewAlarm { self_id: "a", time_spec: "b", message_file: None, message: [] }))"},
        {{"new-alarm", "a", "b", "--message-file", "f.txt", "w1", "w2"},
         R"(Some(NewAlarm { self_id: "a", time_spec: "b", message_file: Some("f.txt"), message: ["w1", "w2"] }))"},
        // A path keeps its letters beyond ASCII on Windows too, where paths are UTF-16.
        {{"new-alarm", "a", "b", "--message-file", "caf\xC3\xA9-\xE4\xB8\xAD.txt"},
         "Some(NewAlarm { self_id: \"a\", time_spec: \"b\", message_file: "
         "Some(\"caf\xC3\xA9-\xE4\xB8\xAD.txt\"), "
         "message: [] })"},
        // Once the message has a word, everything after it is message, dashes included.
        {{"new-alarm", "a", "b", "w1", "--message-file", "f.txt"},
         R"(Some(NewAlarm { self_id: "a", time_spec: "b", message_file: None, message: ["w1", "--message-file", "f.txt"] }))"},
        // Message words arrive as typed: no list splitting, no Windows-style options, no separators.
        {{"new-alarm", "a", "b", "/tmp/f", "[w,x]", "-5", "--"},
         R"(Some(NewAlarm { self_id: "a", time_spec: "b", message_file: None, message: ["/tmp/f", "[w,x]", "-5", "--"] }))"},
        {{"new-alarm", "s", "t", "--", "-5", "-!"},
         R"(Some(NewAlarm { self_id: "s", time_spec: "t", message_file: None, message: ["-5", "-!"] }))"},
        {{"sync-pull-async", "--agent="}, R"(Some(SyncPullAsync { agent: "", project: None }))"},
        {{"sync-pull-async", "--agent", ""}, R"(Some(SyncPullAsync { agent: "", project: None }))"},
    });
    // An empty --message-file value is invalid_value rather than wrong_number_of_values, because a
    // value is present but names no path. "caf\xC3" ends partway through a UTF-8 sequence, so it
    // is rejected as well. "--help" right after --message-file counts as a missing value, not as a
    // help request.
    expect_rejected({
        {{"whoami", "x"}, ErrorKind::unknown_argument},
        {{"gsd-setup", "x"}, ErrorKind::unknown_argument},
        {{"stop", "a", "b"}, ErrorKind::unknown_argument},
        {{"signoff"}, ErrorKind::missing_required_argument},
        {{"signoff", "a", "b", "c"}, ErrorKind::unknown_argument},
        {{"reply"}, ErrorKind::missing_required_argument},
        {{"sync-pull-async", "--project", "p"}, ErrorKind::missing_required_argument},
        {{"sync-pull-async", "--agent"}, ErrorKind::wrong_number_of_values},
        {{"sync-pull-async", "--agent", "a", "x"}, ErrorKind::unknown_argument},
        {{"psyche-sync-setup", "x"}, ErrorKind::unknown_argument},
        {{"stop", "--agent", "a"}, ErrorKind::unknown_argument},
        {{"new-alarm", "a"}, ErrorKind::missing_required_argument},
        {{"new-alarm", "a", "b", "--message-file"}, ErrorKind::wrong_number_of_values},
        {{"new-alarm", "s", "t", "--message-file", "--help"}, ErrorKind::wrong_number_of_values},
        {{"new-alarm", "s", "t", "-5"}, ErrorKind::unknown_argument},
        {{"new-alarm", "s", "t", "-!"}, ErrorKind::unknown_argument},
        {{"stop", "--all", "--all"}, ErrorKind::argument_conflict},
        {{"new-alarm", "a", "b", "--message-file", "", "w"}, ErrorKind::invalid_value},
        // A path is UTF-8 text, so that it names the same file on every platform.
        {{"new-alarm", "a", "b", "--message-file", "caf\xC3"}, ErrorKind::invalid_value},
        {{"version-remind"}, ErrorKind::missing_required_argument},
    });
}

TEST(ParseCli, HookWrapperAndDiagnosticSubcommands) {
    // The wrapper and hook sub-commands take only what they declare. _echo-commune accepts its
    // flags before or after its three positionals. After "--", "-0" reaches gen and reads as 0.
    expect_accepted({
        {{"hook-subagent-start"}, "Some(HookSubagentStart)"},
        {{"hook-subagent-stop"}, "Some(HookSubagentStop)"},
        {{"hook-check"}, "Some(HookCheck)"},
        {{"hook-idle"}, "Some(HookIdle)"},
        {{"hook-prompt"}, "Some(HookPrompt)"},
        {{"list-working"}, "Some(ListWorking { self_id: None })"},
        {{"list-working", "a"}, R"(Some(ListWorking { self_id: Some("a") }))"},
        {{"_spine-wrapper", "s", "t"}, R"(Some(SpineWrapper { spine_id: "s", touch_id: "t" }))"},
        {{"_touch-wrapper", "s", "t"}, R"(Some(TouchWrapper { spine_id: "s", touch_id: "t" }))"},
        {{"doctor"}, "Some(Doctor { fix: false })"},
        {{"doctor", "--fix"}, "Some(Doctor { fix: true })"},
        {{"_echo-commune", "u", "s", "p"},
         R"(Some(EchoCommune { force: false, forward_to_self: false, session_uuid: "u", self_id: "s", psyche_id: "p" }))"},
        {{"_echo-commune", "--force", "u", "s", "p", "--forward-to-self"},
         R"(Some(EchoCommune { force: true, forward_to_self: true, session_uuid: "u", self_id: "s", psyche_id: "p" }))"},
        // gen is read as a signed number before its range is checked.
        {{"_psyche-wrapper", "z", "1", "--", "-0", "s"},
         R"(Some(PsycheWrapper { self_id: "z", period: 1, gen: 0, session_name: "s", pulse_psyche: "0" }))"},
    });
    // The same "-1" gets two kinds. Without "--" it starts with a dash and is read as an unknown
    // option. After "--" it is read as a number and fails the range check with invalid_value. The
    // same holds for period, which also rejects 2^64. "+-0" and "-+0" fail because only digits may
    // follow the sign.
    expect_rejected({
        {{"hook-check", "x"}, ErrorKind::unknown_argument},
        {{"list-working", "a", "b"}, ErrorKind::unknown_argument},
        {{"_psyche-wrapper", "a", "1", "2"}, ErrorKind::missing_required_argument},
        {{"_psyche-wrapper", "a", "1", "2", "s", "1", "x"}, ErrorKind::unknown_argument},
        {{"_psyche-wrapper", "a", "1", "4294967296", "s"}, ErrorKind::invalid_value},
        {{"_psyche-wrapper", "a", "1", "--", "-1", "s"}, ErrorKind::invalid_value},
        {{"_psyche-wrapper", "a", "1", "-1", "s"}, ErrorKind::unknown_argument},
        {{"_psyche-wrapper", "a", "18446744073709551616", "2", "s"}, ErrorKind::invalid_value},
        {{"_psyche-wrapper", "a", "--", "-1", "2", "s"}, ErrorKind::invalid_value},
        {{"_psyche-wrapper", "a", "480", "thirty", "s"}, ErrorKind::invalid_value},
        // After the plus sign only digits may follow, for gen as for period.
        {{"_psyche-wrapper", "z", "1", "+-0", "s"}, ErrorKind::invalid_value},
        {{"_psyche-wrapper", "z", "+-0", "1", "s"}, ErrorKind::invalid_value},
        {{"_psyche-wrapper", "z", "1", "--", "-+0", "s"}, ErrorKind::invalid_value},
        {{"_spine-wrapper", "s"}, ErrorKind::missing_required_argument},
        {{"_touch-wrapper", "s", "t", "u"}, ErrorKind::unknown_argument},
        {{"doctor", "--fix", "x"}, ErrorKind::unknown_argument},
        {{"doctor", "--fix=true"}, ErrorKind::wrong_number_of_values},
        {{"doctor", "--fix="}, ErrorKind::wrong_number_of_values},
        {{"doctor", "--fix=1"}, ErrorKind::wrong_number_of_values},
        {{"_echo-commune", "u", "s"}, ErrorKind::missing_required_argument},
        {{"_echo-commune", "--fix", "u", "s", "p"}, ErrorKind::unknown_argument},
    });
}

TEST(ParseCli, LiveSubcommands) {
    // The live sub-commands render nested as Live { command: ... }. signoff's message may be given
    // with -m or --message, and the short form takes its value from the next word, after "=", or
    // glued on as "-mx". "-m=" gives the empty message. amend-signoff's trailing list takes
    // "--all" and "-m" as plain words once it holds a word.
    expect_accepted({
        {{"live", "start", "a"},
         R"(Some(Live { command: Start { id: "a", period: None, pulse_psyche: false } }))"},
        {{"live", "start", "a", "--period", "30", "--pulse-psyche"},
         R"(Some(Live { command: Start { id: "a", period: Some(30), pulse_psyche: true } }))"},
        {{"live", "stop"}, "Some(Live { command: Stop { id: None, all: false } })"},
        {{"live", "stop", "--all"}, "Some(Live { command: Stop { id: None, all: true } })"},
        {{"live", "list", "--offline", "--here", "--verbose"},
         "Some(Live { command: List { all: false, offline: true, here: true, verbose: true } })"},
        {{"live", "commune", "s"}, R"(Some(Live { command: Commune { self_id: Some("s") } }))"},
        {{"live", "pulse-wait", "0"}, "Some(Live { command: PulseWait { seconds: 0 } })"},
        {{"live", "pulse-wait", "18446744073709551615"},
         "Some(Live { command: PulseWait { seconds: 18446744073709551615 } })"},
        {{"live", "list-psyches"}, "Some(Live { command: ListPsyches })"},
        {{"live", "psyche-download"}, "Some(Live { command: PsycheDownload { self_id: None } })"},
        {{"live", "clear-psyche", "x"}, R"(Some(Live { command: ClearPsyche { self_id: Some("x") } }))"},
        {{"live", "suppress-drift", "a", "b"},
         R"(Some(Live { command: SuppressDrift { self_id: "a", project: "b" } }))"},
        {{"live", "revive", "a", "--pulse-psyche"},
         R"(Some(Live { command: Revive { id: "a", period: None, pulse_psyche: true } }))"},
        {{"live", "boot-spine", "a"}, R"(Some(Live { command: BootSpine { id: "a" } }))"},
        {{"live", "signoff", "a"},
         R"(Some(Live { command: Signoff { id: "a", has_psyche: None, message: None } }))"},
        {{"live", "signoff", "a", "b", "-m", "c"},
         R"(Some(Live { command: Signoff { id: "a", has_psyche: Some("b"), message: Some("c") } }))"},
        {{"live", "signoff", "a", "b", "--message", "c"},
         R"(Some(Live { command: Signoff { id: "a", has_psyche: Some("b"), message: Some("c") } }))"},
        // A short option's value follows its `=` as a long option's does, or its name.
        {{"live", "signoff", "a", "-m=x"},
         R"(Some(Live { command: Signoff { id: "a", has_psyche: None, message: Some("x") } }))"},
        {{"live", "signoff", "a", "-mx"},
         R"(Some(Live { command: Signoff { id: "a", has_psyche: None, message: Some("x") } }))"},
        {{"live", "signoff", "a", "-m="},
         R"(Some(Live { command: Signoff { id: "a", has_psyche: None, message: Some("") } }))"},
        {{"live", "amend-signoff", "a"},
         R"(Some(Live { command: AmendSignoff { self_id: "a", message: [] } }))"},
        {{"live", "amend-signoff", "a", "one", "two"},
         R"(Some(Live { command: AmendSignoff { self_id: "a", message: ["one", "two"] } }))"},
        {{"live", "amend-signoff", "a", "note", "--all", "-m", "x"},
         R"(Some(Live { command: AmendSignoff { self_id: "a", message: ["note", "--all", "-m", "x"] } }))"},
        {{"live", "amend-signoff", "a", "--", "-5"},
         R"(Some(Live { command: AmendSignoff { self_id: "a", message: ["-5"] } }))"},
        {{"live", "fork", "a", "b"},
         R"(Some(Live { command: Fork { src: "a", new_id: "b", period: None, pulse_psyche: false } }))"},
        {{"live", "pick-spec"}, "Some(Live { command: PickSpec { resolve: None } })"},
        {{"live", "pick-spec", "--resolve", "x"},
         R"(Some(Live { command: PickSpec { resolve: Some("x") } }))"},
    });
    // "true" after --pulse-psyche is read as an extra positional, not as the flag's value.
    // Top-level signoff has no -m option, unlike live signoff. amend-signoff still reads dashed
    // words as options before its list has a word. "live --" names no sub-command and gets
    // missing_subcommand, while an unknown name gets invalid_subcommand.
    expect_rejected({
        {{"live", "start"}, ErrorKind::missing_required_argument},
        // A flag takes no value: "true" is a second positional.
        {{"live", "start", "a", "--pulse-psyche", "true"}, ErrorKind::unknown_argument},
        {{"live", "start", "a", "stop"}, ErrorKind::unknown_argument},
        {{"live", "list", "--all", "--offline"}, ErrorKind::argument_conflict},
        {{"live", "list", "--offline", "--all"}, ErrorKind::argument_conflict},
        {{"live", "pulse-wait"}, ErrorKind::missing_required_argument},
        {{"live", "pulse-wait", "18446744073709551616"}, ErrorKind::invalid_value},
        {{"live", "pulse-wait", "abc"}, ErrorKind::invalid_value},
        {{"live", "list-psyches", "a"}, ErrorKind::unknown_argument},
        {{"live", "suppress-drift", "a"}, ErrorKind::missing_required_argument},
        {{"live", "signoff", "a", "-m"}, ErrorKind::wrong_number_of_values},
        {{"live", "signoff", "a", "-m", "--all"}, ErrorKind::wrong_number_of_values},
        {{"live", "signoff", "a", "-m", "x", "--message", "y"}, ErrorKind::argument_conflict},
        {{"signoff", "a", "b", "-m", "c"}, ErrorKind::unknown_argument},
        // Before the message has a word, a dashed word is still an option.
        {{"live", "amend-signoff", "a", "--all"}, ErrorKind::unknown_argument},
        {{"live", "amend-signoff", "a", "-5"}, ErrorKind::unknown_argument},
        {{"live", "amend-signoff", "a", "--!x"}, ErrorKind::unknown_argument},
        {{"live", "fork", "a"}, ErrorKind::missing_required_argument},
        {{"live", "fork", "a", "b", "--resolve", "x"}, ErrorKind::unknown_argument},
        {{"live", "pick-spec", "x"}, ErrorKind::unknown_argument},
        {{"live", "--"}, ErrorKind::missing_subcommand},
        // A word nothing takes is named, also where something is missing too.
        {{"live", "nope"}, ErrorKind::invalid_subcommand},
        {{"send", "-x"}, ErrorKind::unknown_argument},
    });
}

TEST(ParseCli, FrameAnswersRequestsAndRejectsUnknownWords) {
    // A bare "--" matches no sub-command and is still accepted; the command renders as None.
    expect_accepted({
        {{"--"}, "None"},
    });
    // With no words, and with "live" alone, the parse displays help instead of reporting a missing
    // sub-command. Sub-command names are case-sensitive, so "Whoami" is unknown. -V is accepted
    // only at the top level, so under whoami it is an unknown argument.
    expect_rejected({
        {{}, ErrorKind::display_help},
        {{"live"}, ErrorKind::display_help},
        {{"--help"}, ErrorKind::display_help},
        {{"live", "fork", "-h"}, ErrorKind::display_help},
        {{"help"}, ErrorKind::display_help},
        {{"help", "live", "start"}, ErrorKind::display_help},
        {{"live", "help", "fork"}, ErrorKind::display_help},
        {{"help", "nosuch"}, ErrorKind::invalid_subcommand},
        {{"-V"}, ErrorKind::display_version},
        {{"--version"}, ErrorKind::display_version},
        {{"--help=x"}, ErrorKind::wrong_number_of_values},
        {{"zephro"}, ErrorKind::invalid_subcommand},
        {{"Whoami"}, ErrorKind::invalid_subcommand},
        // After `--` every word is a value, and neither `vant` nor `live` takes one.
        {{"--", "whoami"}, ErrorKind::unknown_argument},
        {{"--", "setup", "a"}, ErrorKind::unknown_argument},
        {{"--", "live", "start", "a"}, ErrorKind::unknown_argument},
        {{"--", "live"}, ErrorKind::unknown_argument},
        {{"live", "--", "start"}, ErrorKind::unknown_argument},
        {{"whoami", "-V"}, ErrorKind::unknown_argument},
        // One sub-command per command: a second name is an unexpected word.
        {{"list", "whoami"}, ErrorKind::unknown_argument},
    });
}

// Checks the exact wording. Several unexpected words are joined by spaces under the plural
// "arguments were", and formatting the error with fmt gives the same text as message().
TEST(ParseCli, FaultsNameTheWordsAsTypedAndShowTheUsageOfTheirCommand) {
    const auto unexpected = parse_words({"signoff", "a", "b", "-m", "c"});
    ASSERT_FALSE(unexpected.has_value());
    EXPECT_EQ(unexpected.error().message(), "the following arguments were not expected: -m c");
    EXPECT_EQ(fmt::format("{}", unexpected.error()), unexpected.error().message());

    // rendered() adds the "error: " prefix, a blank line, the usage line of the sub-command that
    // failed (here live start), another blank line and the hint line. The missing argument is
    // named by its value name, ID.
    const auto missing = parse_words({"live", "start"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().rendered(), "error: the following required argument was not provided: ID\n"
                                          "\n"
                                          "Usage: vant live start [OPTIONS] ID\n"
                                          "\n"
                                          "For more information, run with --help.\n");
}

// A help request wins over what only the whole line shows (a conflict, an argument given twice, a
// missing one), wherever it stands; a word that cannot be read before it still ends the line.
TEST(ParseCli, HelpWinsOverFaultsOfTheWholeLine) {
    // A help request still wins when it comes before the fault or between the conflicting options.
    // An unreadable value, such as "--timeout x", ends the parse at once, so a later --help is
    // never reached.
    expect_rejected({
        {{"list", "--all", "--offline", "--help"}, ErrorKind::display_help},
        {{"live", "list", "--offline", "--all", "-h"}, ErrorKind::display_help},
        {{"list", "--all", "--help", "--offline"}, ErrorKind::display_help},
        {{"poll", "a", "--once", "--once", "-h"}, ErrorKind::display_help},
        {{"setup", "--help"}, ErrorKind::display_help},
        {{"poll", "a", "--timeout", "x", "--help"}, ErrorKind::invalid_value},
    });
}

TEST(ParseCli, OneFaultIsNamedWhereverTheUnexpectedWordStands) {
    // In all three orders the message names only --bogus, never the conflict between --all and
    // --offline, and it uses the singular "argument was".
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"list", "--all", "--offline", "--bogus"},
             {"list", "--bogus", "--all", "--offline"},
             {"list", "--all", "--bogus", "--offline"},
         }) {
        const auto cli = parse_words(words);
        ASSERT_FALSE(cli.has_value());
        EXPECT_EQ(cli.error().message(), "the following argument was not expected: --bogus");
    }
}

// Words from the command line are quoted as printable text: what is no UTF-8 shows as U+FFFD,
// control characters escaped, so that each fault is one line and cannot steer the terminal.
TEST(ParseCli, QuotedWordsStayPrintableOnOneLine) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"\xff"}, "the subcommand '\xEF\xBF\xBD' wasn't recognized"},
        {{"poll", "a", "--timeout", "5\x1b[31m"},
         "invalid value '5\\x1b[31m' for --timeout: expected a decimal number from 0 to "
         "18446744073709551615"},
        {{"setup", "a", "b", "c\nd"}, "the following argument was not expected: c\\nd"},
        {{"setup", "a", "b", "c\r",
          "\xc2\x9b"
          "2J"},
         "the following arguments were not expected: c\\r \\x9b2J"},
        {{"doctor", "--fix=\t"}, "unexpected value '\\t' for --fix: a flag takes no value"},
        {{"help", "live", "\x7f"}, "the subcommand '\\x7f' wasn't recognized"},
        {{"live", "\xe2\x80\xae\xe2\x80\xa9\xe2\x81\xa6"},
         "the subcommand '\\u202e\\u2029\\u2066' wasn't recognized"},
    };
    for (const auto& [words, message] : cases) {
        const auto cli = parse_words(words);
        ASSERT_FALSE(cli.has_value());
        EXPECT_EQ(cli.error().message(), message);
        const std::string& rendered = cli.error().rendered();
        // A rendered fault has five newlines: after the error line, a blank line, the usage line,
        // another blank line and the hint. Any other count means a quoted word added or removed a
        // line break.
        EXPECT_EQ(std::ranges::count(rendered, '\n'), 5) << rendered;
    }
}

TEST(ParseCli, FaultsSpeakInOneVoice) {
    // A bad sub-command name gets the same message at the top level and under live. Only the
    // rendered usage line shows which command was being parsed.
    const auto top = parse_words({"bogus"});
    const auto live = parse_words({"live", "bogus"});
    ASSERT_FALSE(top.has_value());
    ASSERT_FALSE(live.has_value());
    EXPECT_EQ(top.error().message(), "the subcommand 'bogus' wasn't recognized");
    EXPECT_EQ(live.error().message(), top.error().message());
    EXPECT_TRUE(live.error().rendered().find("Usage: vant live [OPTIONS] SUBCOMMAND\n") != std::string::npos)
        << live.error().rendered();

    // These cases cover one fault of each kind: a missing argument, a missing sub-command, an
    // unexpected word, an unreadable value, a missing value, a flag given a value, a conflict and
    // an argument given twice. Each message must start with a lowercase letter.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"setup"},
             {"sync-pull-async"},
             {"live", "--"},
             {"list", "x"},
             {"poll", "a", "--timeout", "x"},
             {"poll", "a", "--timeout"},
             {"doctor", "--fix=1"},
             {"list", "--all", "--offline"},
             {"stop", "--all", "--all"},
         }) {
        const auto cli = parse_words(words);
        ASSERT_FALSE(cli.has_value()) << fmt::format("{}", fmt::join(words, " "));
        const std::string& message = cli.error().message();
        // The cast to unsigned char comes before std::islower, because passing a negative char
        // value (a byte above 0x7F where char is signed) is undefined behaviour.
        EXPECT_TRUE(!message.empty() && std::islower(static_cast<unsigned char>(message.front()))) << message;
    }
}

} // namespace
} // namespace vant::cli
