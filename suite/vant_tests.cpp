// Every test of the integration suite, one short section per group, and the list that the harness
// runs. The records point at each test's name in this file, so the list is checked against it.

#include "vant_tests.hpp"

#include "cli/parse_cli.hpp"
#include "fixtures/fixtures.hpp"
#include "handoff/manifest.hpp"
#include "handoff/same_file.hpp"
#include "harness/assertions.hpp"
#include "harness/entry.hpp"
#include "harness/test_case.hpp"
#include "process/interrupt.hpp"
#include "support/debug.hpp"
#include "support/utf8.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vant::suite {

namespace {

using namespace std::chrono_literals;
using harness::check;
using harness::check_eq;
using harness::check_ne;
using harness::ignored;
using harness::require;

// A manifest text parsed as the tool parses it, or the parser's complaint.
Expected<nlohmann::ordered_json, std::string> parse_json(std::string_view text) {
    // Only a parse_error is caught, and its what() text becomes the error value, so a test that
    // requires the result shows the parser's own complaint.
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::parse_error& error) {
        return Unexpected(std::string(error.what()));
    }
}

using InstallPath = std::optional<std::string_view>;

// ---- Handoff lookups, called in the suite's own process ----------------------------------------

TC(extract_from_valid_manifest) {
    // require stops the test if the literal does not parse, so the check below only ever sees a
    // parsed manifest. The single plugin entry's installPath is the answer the lookup is expected
    // to return.
    const auto manifest = require(parse_json(
        R"({"version":2,"plugins":{"qel@tarnix":[{"installPath":"/path/to/qel","version":"1.8.5"}]}})"));
    check_eq(handoff::install_path_from_manifest(manifest), InstallPath("/path/to/qel"));
}

TC(extract_from_missing_plugin) {
    // The only plugin key here is a different one, so the lookup must give an empty optional
    // (InstallPath() is std::nullopt) and not the other entry's path.
    const auto manifest =
        require(parse_json(R"({"version":2,"plugins":{"other@mp":[{"installPath":"/x"}]}})"));
    check_eq(handoff::install_path_from_manifest(manifest), InstallPath());
}

TC(is_same_file_literal_path_equality) {
    // The same path is passed twice, so the test expects true from equal paths alone, though no
    // file need exist there.
    const std::filesystem::path p = "/some/path/vant.exe";
    check(handoff::is_same_file(p, p), "assertion failed: handoff::is_same_file(&p, &p)");
}

TC(is_same_file_nonexistent_pair_returns_false) {
    const std::filesystem::path a = "/nonexistent/a/vant.exe";
    const std::filesystem::path b = "/nonexistent/b/vant.exe";
    // Two paths that do not exist must compare unequal, since nothing on disk can show them to be
    // one file.
    check(!handoff::is_same_file(a, b), "assertion failed: !handoff::is_same_file(&a, &b)");
}

// ---- Runs that find nothing to hand over to ----------------------------------------------------

TC(handoff_none_when_manifest_missing_passes_through) {
    // setup_home() with no argument gives a home without a manifest; other tests write one
    // themselves or pass its text.
    const auto home = setup_home();
    // run_tool's second argument is the message used when the run itself cannot be made, not when
    // the tool fails.
    const auto run = run_tool(vant_cmd(home.path()).arg("list"), "failed to run vant list");
    check_eq(run.exit_code, 0);
    check(!contains(run.stderr_text, "trampoline"),
          "no trampoline output expected with missing manifest, got: {}", run.stderr_text);
    check(!contains(run.stderr_text, "HANDOFF:"), "no HANDOFF marker expected with missing manifest, got: {}",
          run.stderr_text);
    // Beyond the absence of any handoff text, the list command's own hint must appear, showing the
    // tool carried on with list.
    check(contains(run.stderr_text, "No online listeners. Pass --all to include offline."),
          "expected LIST-05 hint in stderr, got: {}", run.stderr_text);
}

TC(handoff_none_when_manifest_malformed_passes_through) {
    // The manifest exists but is not JSON; the tool must treat it as absent and still exit 0.
    const auto home = setup_home("NOT JSON");
    const auto run = run_tool(vant_cmd(home.path()).arg("list"), "failed to run vant list");
    check_eq(run.exit_code, 0);
    check(!contains(run.stderr_text, "trampoline"),
          "malformed manifest must not produce trampoline output, got: {}", run.stderr_text);
    check(!contains(run.stderr_text, "HANDOFF:"),
          "no HANDOFF marker expected with malformed manifest, got: {}", run.stderr_text);
}

TC(handoff_none_when_qel_tarnix_missing) {
    // Valid JSON whose plugins hold only another key, so nothing is found to hand over to.
    const auto home = setup_home(R"({"version":2,"plugins":{"other@mp":[{"installPath":"/x"}]}})");
    const auto run = run_tool(vant_cmd(home.path()).arg("list"), "failed to run vant list");
    check_eq(run.exit_code, 0);
    check(!contains(run.stderr_text, "HANDOFF:"),
          "no HANDOFF marker expected with missing qel@tarnix, got: {}", run.stderr_text);
}

TC(handoff_none_when_installpath_has_no_binary) {
    const auto home = setup_home();
    // The install directory exists but holds no executable, so a manifest naming it must not lead
    // to a handoff.
    const auto empty_install_dir = home.path() / "empty_install_dir";
    require(create_dir_all(empty_install_dir));
    require(write_file(manifest_file(home.path()), manifest_json(empty_install_dir)));
    const auto run = run_tool(vant_cmd(home.path()).arg("list"), "failed to run vant list");
    check_eq(run.exit_code, 0);
    check(!contains(run.stderr_text, "HANDOFF:"),
          "no HANDOFF marker expected when installPath has no vant.exe, got: {}", run.stderr_text);
}

TC(handoff_none_when_installpath_points_to_same_binary) {
    const auto home = setup_home();
    // The manifest names the directory of the tool under test itself, so the handoff target would
    // be the running binary.
    const auto install_dir = tool_exe_path.parent_path();
    check(path_exists(install_dir / tool_exe_path.filename()),
          "expected vant.exe in install_dir for this test");
    require(write_file(manifest_file(home.path()), manifest_json(install_dir)));
    const auto run = run_tool(vant_cmd(home.path()).arg("list"), "failed to run vant list");
    check_eq(run.exit_code, 0);
    check(!contains(run.stderr_text, "HANDOFF: trampoline ->"),
          "HANDOFF marker must not appear when target == current_exe, got: {}", run.stderr_text);
}

// ---- The trampoline to a newer executable ------------------------------------------------------

// A home whose manifest names a second install directory, which holds a copy of the tool: a newer
// executable for the run to be handed to. The install directory goes before the home.
struct NewerCopy {
    // Members are destroyed in reverse order of declaration, so install_dir is removed before
    // home, as the comment above requires.
    process::TempDir home;
    process::TempDir install_dir;
    std::filesystem::path binary_b;
};

NewerCopy install_newer_copy() {
    auto home = setup_home();
    auto install_dir = require(process::TempDir::create());
    // The copy's path is kept so that the handoff marker in stderr can be matched against it.
    auto binary_b = copy_test_binary(install_dir.path());
    require(write_file(manifest_file(home.path()), manifest_json(install_dir.path())));
    // Each member is moved into the result, so the returned NewerCopy alone owns both temporary
    // directories.
    return {std::move(home), std::move(install_dir), std::move(binary_b)};
}

TC(trampoline_forwards_to_new_binary) {
    // whoami is only something for the trampoline to forward; the copy is the newer executable the
    // run must be handed to.
    const auto installed = install_newer_copy();
    const auto run = run_tool(vant_cmd(installed.home.path()).arg("whoami"), "failed to run vant whoami");
    check(contains(run.stderr_text, "HANDOFF: trampoline ->"),
          "expected 'HANDOFF: trampoline ->' marker proving exec happened; got stderr='{}' stdout='{}'",
          run.stderr_text, run.stdout_text);
    // On Linux the file name is a bare word that the tool's own messages hold anyway (see names_file).
    check(names_file(run.stderr_text, utf8::path_text(installed.binary_b.filename())) ||
              contains(run.stderr_text, utf8::path_text(installed.binary_b.parent_path())),
          "HANDOFF marker should reference binary_b's path; got stderr='{}'", run.stderr_text);
    // Neither failure message may appear: the trampoline must have started the copy, not just
    // tried to.
    check(!contains(run.stderr_text, "trampoline exec failed"), "trampoline should succeed, stderr: {}",
          run.stderr_text);
    check(!contains(run.stderr_text, "trampoline spawn failed"), "trampoline should succeed, stderr: {}",
          run.stderr_text);
    // Either 0 or 1 passes: the test is about the handoff happening, not about whoami's own
    // outcome.
    check(run.exit_code == 0 || run.exit_code == 1, "exit code {} unexpected; stderr: {}; stdout: {}",
          run.exit_code, run.stderr_text, run.stdout_text);
}

TC(trampoline_guard_breaks_infinite_loop) {
    const auto installed = install_newer_copy();
    // QEL_TRAMPOLINE_GUARD=1 must stop the handoff even though a newer copy is installed; --help
    // gives known output to recognise.
    const auto run = run_tool(vant_cmd(installed.home.path()).env("QEL_TRAMPOLINE_GUARD", "1").arg("--help"),
                              "failed to run vant --help");
    check_eq(run.exit_code, 0);
    // stdout and stderr are joined with a newline, so the banner counts whichever stream it is
    // written to.
    check(contains(run.stdout_text + "\n" + run.stderr_text, "Varuzov vant messaging"),
          "expected help banner, got stdout='{}' stderr='{}'", run.stdout_text, run.stderr_text);
    check(!contains(run.stderr_text, "HANDOFF: trampoline ->"),
          "HANDOFF marker must not appear when guard is set, got stderr: {}", run.stderr_text);
    // Stricter than the marker check above: no text holding the word trampoline may appear.
    check(!contains(run.stderr_text, "trampoline"), "trampoline should be guarded, got stderr: {}",
          run.stderr_text);
}

// ---- Handed-over child runs --------------------------------------------------------------------

// A poll that ends after one event, or after `pulse_seconds` without a message.
std::vector<std::string> poll_once(std::string_view id, std::string_view pulse_seconds) {
    // The pulse interval is passed as text, since the vector goes onto the command's argument list
    // as it stands.
    return {"poll", std::string(id), "listen", "--once", "--pulse-interval", std::string(pulse_seconds)};
}

TC(handoff_child_env_bypasses_duplicate_guard) {
    const auto home_a = setup_home();
    make_perch(home_a.path(), "dup-bypass-test");
    // The control run, with a perch already made for the id, must hit the duplicate guard and exit
    // 1; without that the bypass run below would prove nothing.
    const auto control = run_tool(vant_cmd(home_a.path()).args(poll_once("dup-bypass-test", "2")),
                                  "failed to run control vant poll");
    check(contains(control.stderr_text, "DUPLICATE:"),
          "control run must emit DUPLICATE (validates guard works); got: {}", control.stderr_text);
    check_eq(control.exit_code, 1, "control run must exit 1 on DUPLICATE");

    // A second, fresh home, so nothing the control run left behind can affect the bypass run.
    const auto home_b = setup_home();
    make_perch(home_b.path(), "dup-bypass-test");
    const auto fix = run_tool(
        vant_cmd(home_b.path()).env("VANT_HANDOFF_CHILD", "1").args(poll_once("dup-bypass-test", "2")),
        "failed to run fix vant poll");
    check(!contains(fix.stderr_text, "DUPLICATE:"),
          "with VANT_HANDOFF_CHILD=1, DUPLICATE must NOT appear; got: {}", fix.stderr_text);
    // Any code but 1 passes, since 1 is the exit code the control run shows for the duplicate
    // guard.
    check_ne(fix.exit_code, 1, "with bypass, exit must not be 1 (DUPLICATE); got code={} stderr={}",
             fix.exit_code, fix.stderr_text);
}

TC(handoff_child_does_not_wipe_inbox) {
    const auto home = setup_home();
    // make_perch returns the perch's directory; its inbox gets two messages that must still be
    // there after the run.
    const auto inbox = make_perch(home.path(), "inbox-preserve-test") / "inbox";
    require(write_file(inbox / "foo.msg", "hello from foo"));
    require(write_file(inbox / "bar.msg", "hello from bar"));
    const auto run = run_tool(
        vant_cmd(home.path()).env("VANT_HANDOFF_CHILD", "1").args(poll_once("inbox-preserve-test", "2")),
        "failed to run vant poll");
    // An exit of 1 would mean the duplicate guard stopped the run, and then the inbox checks below
    // would not exercise the handoff child at all.
    check_ne(run.exit_code, 1, "exit code must not be 1 — bypass may have failed; stderr: {}",
             run.stderr_text);
    check(path_exists(inbox / "foo.msg"),
          "inbox/foo.msg must survive handoff child spawn (no --setup in argv)");
    check(path_exists(inbox / "bar.msg"),
          "inbox/bar.msg must survive handoff child spawn (no --setup in argv)");
}

TC(handoff_child_defers_via_sentinel_exit_code) {
    constexpr std::string_view id = "fix-d-defer-test";
    auto install_dir = require(process::TempDir::create());
    copy_test_binary(install_dir.path());
    // The home's manifest names the install directory holding the copy, so a handoff is pending
    // for this run.
    const auto home = setup_home(manifest_json(install_dir.path()));
    make_perch(home.path(), id);
    // The run is marked both as a handoff child and as guarded; the 20-second limit leaves room
    // above the 10-second pulse interval.
    const auto run = run_tool(vant_cmd(home.path())
                                  .env("VANT_HANDOFF_CHILD", "1")
                                  .env("QEL_TRAMPOLINE_GUARD", "1")
                                  .args(poll_once(id, "10"))
                                  .time_limit(20s),
                              "failed to run vant poll");
    // 42 as written, not the tool's constant: a tool whose constant changed must fail here.
    check_eq(
        run.exit_code, 42,
        "Fix D: handoff-child must exit with HANDOFF_DEFER_EXIT_CODE (42), got code={} stderr={} stdout={}",
        run.exit_code, run.stderr_text, run.stdout_text);
    // The marker carries the perch id, so a marker for another id does not count.
    const auto bubble = fmt::format("HANDOFF_BUBBLE:{}", id);
    check(contains(run.stderr_text, bubble), "Fix D: stderr must contain '{}'; got: {}", bubble,
          run.stderr_text);
    // The relay marker's prefix, the id followed by " target=", must be absent: its presence would
    // mean the child relayed instead of deferring by exit code.
    const auto relay = fmt::format("HANDOFF:{} target=", id);
    check(!contains(run.stderr_text, relay),
          "Fix D: stderr MUST NOT contain stdio-relay '{}'; that would indicate the handoff-child wrongly "
          "spawned "
          "its own relay child. Got: {}",
          relay, run.stderr_text);
    remove_now(std::move(install_dir));
}

// The reason given for ignoring the case below; it names the test that makes the matching positive
// check.
constexpr std::string_view chain_root_deferral =
    "negative-control: long-running subprocess fixture deferred; positive assertion in "
    "handoff_child_defers_via_sentinel_exit_code";

TC(chain_root_still_uses_stdio_relay, ignored(chain_root_deferral)) {}

// ---- Polls under a wrapper ---------------------------------------------------------------------

// The poll of a psyche perch that a wrapper loop runs.
std::vector<std::string> psyche_poll_once(std::string_view id, std::string_view pulse_seconds) {
    // Like poll_once, with --psyche placed before the pulse interval option.
    return {"poll",
            std::string(id),
            "listen",
            "--once",
            "--psyche",
            "--pulse-interval",
            std::string(pulse_seconds)};
}

TC(under_wrapper_env_causes_exit_2_and_defer_tag) {
    constexpr std::string_view id = "under-wrap-defer-test";
    auto install_dir = require(process::TempDir::create());
    copy_test_binary(install_dir.path());
    const auto home = setup_home(manifest_json(install_dir.path()));
    // With VANT_UNDER_WRAPPER set and a manifest naming an installed copy, the poll must defer
    // with exit code 2 and a HANDOFF_DEFER tag instead of relaying.
    const auto run = run_tool(vant_cmd(home.path())
                                  .env("VANT_UNDER_WRAPPER", "1")
                                  .env("QEL_TRAMPOLINE_GUARD", "1")
                                  .args(psyche_poll_once(id, "5")),
                              "failed to run vant poll");
    // 2 here, not the 42 that a handoff child uses: the wrapper case is checked for an exit code
    // of its own.
    check_eq(run.exit_code, 2, "exit code must be 2 for HANDOFF_DEFER; stderr='{}' stdout='{}'",
             run.stderr_text, run.stdout_text);
    const auto defer = fmt::format("HANDOFF_DEFER:{}", id);
    check(contains(run.stderr_text, defer), "stderr must contain '{}'; got: {}", defer, run.stderr_text);
    check(!contains(run.stderr_text, fmt::format("HANDOFF:{} target=", id)),
          "stderr must NOT contain stdio-relay 'HANDOFF:{} target='; got: {}", id, run.stderr_text);
    remove_now(std::move(install_dir));
}

TC(under_wrapper_env_without_handoff_polls_normally) {
    const auto home = setup_home();
    // No manifest, so no handoff is pending: the wrapper variable alone must not change the poll,
    // which ends on its 2-second pulse with exit code 0.
    const auto run = run_tool(vant_cmd(home.path())
                                  .env("VANT_UNDER_WRAPPER", "1")
                                  .args(psyche_poll_once("under-wrap-no-handoff-test", "2")),
                              "failed to run vant poll");
    check_eq(run.exit_code, 0, "without handoff, poll must exit 0 on PULSE_TRIGGER; stderr='{}' stdout='{}'",
             run.stderr_text, run.stdout_text);
    check(contains(run.stdout_text, "PULSE_TRIGGER"), "stdout must contain PULSE_TRIGGER; got: {}",
          run.stdout_text);
    check(!contains(run.stderr_text, "HANDOFF_DEFER:"),
          "stderr must NOT contain HANDOFF_DEFER when no handoff is pending; got: {}", run.stderr_text);
}

// ---- Perches of live agents --------------------------------------------------------------------

// The `info.json` that older builds left in a flat psyche perch, naming a process that cannot exist.
std::string legacy_psyche_record(std::string_view id) {
    // The doubled braces are fmt's escape for literal braces in the JSON; the pid is the largest
    // std::uint32_t value.
    return fmt::format(R"({{"vant_id":"{}-psyche","started":"2026-05-21T00:00:00Z","mode":"poll","pid":{},)"
                       R"("session_id":"phase25-relo","state":"psyche"}})",
                       id, std::uint32_t{4294967295});
}

TC(nested_psyche_layout) {
    const auto home = setup_home();
    // A 30-second limit bounds the start; live_stop at the end of the test stops what it started.
    const auto run = run_tool(vant_cmd(home.path()).args({"live", "start", "phase25nestp"}).time_limit(30s),
                              "failed to run live start");
    const auto vantery = home.path() / ".qel" / "vantery";
    // The nested layout: inside the perch's directory, nested/<id>-psyche holds the ready file.
    const auto nested_ready = vantery / "phase25nestp" / "nested" / "phase25nestp-psyche" / "ready";
    check(path_exists(nested_ready), "expected nested psyche ready file at {}; stderr={}",
          debug::to_string(nested_ready), run.stderr_text);
    // A fresh start must not create the flat <id>-psyche directory beside the perch.
    check(!path_exists(vantery / "phase25nestp-psyche" / "info.json"),
          "legacy flat psyche path must NOT exist for a fresh start; stderr={}", run.stderr_text);
    live_stop(home.path(), "phase25nestp");
}

TC(psyche_relocate_on_start) {
    const auto home = setup_home();
    const auto vantery = home.path() / ".qel" / "vantery";
    // The flat layout built by hand, as older builds left it: an inbox, an empty ready file and
    // the legacy record.
    const auto flat = vantery / "phase25relo-psyche";
    require(create_dir_all(flat / "inbox"));
    require(write_file(flat / "ready", ""));
    require(write_file(flat / "info.json", legacy_psyche_record("phase25relo")));
    const auto run = run_tool(vant_cmd(home.path()).args({"live", "start", "phase25relo"}).time_limit(30s),
                              "failed to run live start for relocate");
    // After the start the record must be found under the nested path, and the flat directory must
    // be gone as a whole.
    const auto nested_info = vantery / "phase25relo" / "nested" / "phase25relo-psyche" / "info.json";
    check(path_exists(nested_info), "expected migrated info.json at nested path {}; stderr={}",
          debug::to_string(nested_info), run.stderr_text);
    check(!path_exists(flat), "legacy flat psyche perch should have been removed after relocate; stderr={}",
          run.stderr_text);
    live_stop(home.path(), "phase25relo");
}
// ---- The command line of the hidden psyche wrapper ---------------------------------------------

// The wrapper's fields of a parsed command line; any other parse stops the test and shows it.
const cli::Commands::PsycheWrapper& psyche_wrapper_of(const cli::Cli& parsed) {
    // wrapper stays null when no command was parsed or the command is another alternative; check
    // then shows the parsed command as text.
    const auto* wrapper = parsed.command ? parsed.command->get_if<cli::Commands::PsycheWrapper>() : nullptr;
    check(wrapper != nullptr, "expected Commands::PsycheWrapper, got {}", debug::to_string(parsed.command));
    return *wrapper;
}

TC(psyche_wrapper_5arg_argv_backward_compat) {
    // After the program name come five arguments: the hidden subcommand, self id, period, gen and
    // session name.
    std::vector<std::string> argv{"vant", "_psyche-wrapper", "zephro", "480", "30", "zephro-session"};
    {
        // A scope of its own, so that legacy and its wrapper reference end before the six-argument
        // parse reuses the name wrapper.
        const auto legacy =
            require(cli::parse_cli(argv), "the legacy 5-arg argv must still parse against this binary");
        const auto& wrapper = psyche_wrapper_of(legacy);
        check_eq(wrapper.self_id, "zephro");
        check_eq(wrapper.period, std::uint64_t{480});
        check_eq(wrapper.gen, std::uint32_t{30});
        check_eq(wrapper.session_name, "zephro-session");
        // With no sixth argument, pulse_psyche must default to the string "0".
        check_eq(wrapper.pulse_psyche, "0",
                 "5-arg argv must default pulse_psyche to \"0\" (legacy v1.11.8 behaviour)");
    }
    // The same vector grows by one argument, so the two parses differ only in the explicit
    // pulse_psyche.
    argv.push_back("1");
    const auto explicit_pulse =
        require(cli::parse_cli(argv), "the 6-arg argv must continue to parse identically");
    const auto& wrapper = psyche_wrapper_of(explicit_pulse);
    check_eq(wrapper.self_id, "zephro");
    check_eq(wrapper.period, std::uint64_t{480});
    check_eq(wrapper.gen, std::uint32_t{30});
    check_eq(wrapper.session_name, "zephro-session");
    check_eq(wrapper.pulse_psyche, "1", "explicit 6-arg pulse_psyche=\"1\" must survive parse unchanged");
}

// ---- The list -----------------------------------------------------------------------------------

// In ascending byte order of names: the harness runs it as it stands and the build refuses any other
// order.
constexpr std::array test_cases{
    &cases::chain_root_still_uses_stdio_relay,
    &cases::extract_from_missing_plugin,
    &cases::extract_from_valid_manifest,
    &cases::handoff_child_defers_via_sentinel_exit_code,
    &cases::handoff_child_does_not_wipe_inbox,
    &cases::handoff_child_env_bypasses_duplicate_guard,
    &cases::handoff_none_when_installpath_has_no_binary,
    &cases::handoff_none_when_installpath_points_to_same_binary,
    &cases::handoff_none_when_manifest_malformed_passes_through,
    &cases::handoff_none_when_manifest_missing_passes_through,
    &cases::handoff_none_when_qel_tarnix_missing,
    &cases::is_same_file_literal_path_equality,
    &cases::is_same_file_nonexistent_pair_returns_false,
    &cases::nested_psyche_layout,
    &cases::psyche_relocate_on_start,
    &cases::psyche_wrapper_5arg_argv_backward_compat,
    &cases::trampoline_forwards_to_new_binary,
    &cases::trampoline_guard_breaks_infinite_loop,
    &cases::under_wrapper_env_causes_exit_2_and_defer_tag,
    &cases::under_wrapper_env_without_handoff_polls_normally,
};
// Checked at compile time. For example, handoff_child_env_bypasses_duplicate_guard comes before
// handoff_none_when_installpath_has_no_binary because, after the shared prefix "handoff_", 'c'
// sorts before 'n'.
static_assert(harness::in_byte_order_of_names(test_cases), "test_cases must be in byte order of names");

} // namespace

// The span views the namespace-scope array, so it stays valid for the whole program.
std::span<const harness::TestCase* const> all_tests() {
    return test_cases;
}

// A report that its reader no longer takes ends the run as an interrupt does: its outcome is fixed,
// and a reader such as `head` waits for the suite's end.
int suite_main(std::span<char* const> arguments) {
    // Set up before test_main starts, so an interrupt during any test already finds it in place.
    process::clean_up_on_interrupt(harness::exit_failure);
    // test_main runs first; its result is handed to unless_interrupted, which gives the status
    // suite_main returns, and the lambda sends a reader's stop down the same interrupt path.
    return process::unless_interrupted(
        harness::test_main(test_cases, arguments, [] { process::end_as_interrupted(); }));
}

} // namespace vant::suite
