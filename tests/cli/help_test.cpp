// What the tool answers for help and version: the help lists the visible sub-commands in
// definition order, by name alone, and every way of asking for a command's help gives the same text.

#include "cli/parse_cli.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace vant::cli {
namespace {

// The text of a help or version request; a test failure for anything else. The help is wrapped to
// the parse entry's fixed width, whatever terminal runs the tests.
std::string answer(std::vector<std::string> words, ErrorKind kind = ErrorKind::display_help) {
    words.insert(words.begin(), "vant");
    const auto matched = parse_cli(std::move(words));
    if (matched.has_value()) {
        ADD_FAILURE() << "matched instead";
        return {};
    }
    EXPECT_EQ(matched.error().kind(), kind) << matched.error().message();
    return matched.error().rendered();
}

// The names in the help's list of sub-commands: the first word of each entry, where lines that
// carry on a wrapped description start further in.
std::vector<std::string> listed_subcommands(const std::string& help) {
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line) && line != "Subcommands:") {
    }
    std::vector<std::string> names;
    while (std::getline(lines, line) && !line.empty()) {
        if (!line.starts_with("   ")) {
            std::istringstream(line) >> names.emplace_back();
        }
    }
    return names;
}

std::size_t occurrences(std::string_view text, std::string_view word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

TEST(Help, TopLevelStartsWithTheAboutTextAndListsVisibleSubcommandsInOrder) {
    const std::string help = answer({"--help"});
    EXPECT_TRUE(help.starts_with("Varuzov vant messaging for Claude Code\n")) << help;
    EXPECT_EQ(listed_subcommands(help),
              (std::vector<std::string>{"setup", "poll", "send", "ring", "list", "whoami", "stop",
                                        "cleanup-session", "gsd-setup", "reboot", "session-resume",
                                        "plugin-session-start", "sync-pull-async", "psyche-sync-setup",
                                        "live", "new-alarm", "list-working", "doctor", "help"}));
    // Aliases are hidden: "ask" shows only inside the about text of `ring`.
    EXPECT_EQ(occurrences(help, "deliver"), 0u) << help;
    EXPECT_EQ(occurrences(help, "ask"), 1u) << help;
    EXPECT_NE(help.find("  ring                        Send a message and wait for reply (alias: ask)\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("  -h, --help  "), std::string::npos) << help;
    EXPECT_NE(help.find("  -V, --version  "), std::string::npos) << help;
}

// Wrapping only breaks lines between words: with every run of blanks made one space, each text
// reads as declared.
TEST(Help, WrappedDescriptionsKeepTheirTextWordForWord) {
    const auto spaced = [](const std::string& help) {
        std::string joined;
        for (const char c : help) {
            const bool blank = c == ' ' || c == '\n';
            if (!blank || !joined.ends_with(' ')) {
                joined += blank ? ' ' : c;
            }
        }
        return joined;
    };
    EXPECT_NE(spaced(answer({"poll", "--help"}))
                  .find(" --parent PARENT Phase 25.4 D-01/D-02: explicit parent id for nested perch-path "
                        "composition. When set, perch-path writes (info.json, ready, status, inbox/) land "
                        "under `vantery/<parent>/nested/<id>/`. When omitted, behavior is unchanged (flat). "
                        "Passed by the Psyche wrapper at `src/live/wrapper/mod::poll_psyche`. See "
                        "`.planning/phases/25.4-.../25.4-CONTEXT.md` (D-02, D-04) --once "),
              std::string::npos);
    EXPECT_NE(spaced(answer({"--help"}))
                  .find(" list List active perches. Default emits one terse line per agent (TAG:id). Pass "
                        "--verbose for the full info.json dump and pending counts. Use --all to include "
                        "offline, --offline for offline-only, --here to filter by current repo (matched via "
                        "info.json.project_history overlap) whoami "),
              std::string::npos);
}

TEST(Help, LiveListsItsSubcommandsInOrder) {
    EXPECT_EQ(
        listed_subcommands(answer({"live", "--help"})),
        (std::vector<std::string>{"start", "stop", "list", "commune", "pulse-wait", "list-psyches",
                                  "psyche-download", "clear-psyche", "suppress-drift", "revive", "boot-spine",
                                  "signoff", "amend-signoff", "fork", "pick-spec", "help"}));
}

TEST(Help, EveryWayOfAskingGivesTheSameText) {
    const std::string top = answer({"--help"});
    EXPECT_EQ(answer({}), top);
    EXPECT_EQ(answer({"help"}), top);

    const std::string live = answer({"live", "-h"});
    EXPECT_TRUE(live.starts_with("Live agent subcommands\nUsage: vant live [OPTIONS] SUBCOMMAND\n")) << live;
    EXPECT_EQ(answer({"live"}), live);
    EXPECT_EQ(answer({"help", "live"}), live);

    const std::string fork = answer({"live", "fork", "--help"});
    EXPECT_TRUE(fork.starts_with("Fork an existing live agent's psyche state")) << fork;
    EXPECT_EQ(answer({"help", "live", "fork"}), fork);
    EXPECT_EQ(answer({"live", "help", "fork"}), fork);

    // An alias names its sub-command here too; the help shows the sub-command's own name.
    const std::string send = answer({"help", "deliver"});
    EXPECT_TRUE(send.starts_with("Send a message to a target perch (fire-and-forget)\nUsage: vant send "))
        << send;
}

TEST(Help, HiddenSubcommandsStillHaveTheirHelp) {
    const std::string help = answer({"_psyche-wrapper", "--help"});
    EXPECT_TRUE(help.starts_with("Hidden: Psyche wrapper loop (spawned by live start)\n"
                                 "Usage: vant _psyche-wrapper [OPTIONS] SELF_ID PERIOD GEN SESSION_NAME "
                                 "[PULSE_PSYCHE]\n"))
        << help;
}

TEST(Help, VersionIsTheProgramNameAndItsVersion) {
    EXPECT_EQ(answer({"-V"}, ErrorKind::display_version), "vant 1.11.19\n");
    EXPECT_EQ(answer({"--version"}, ErrorKind::display_version), "vant 1.11.19\n");
}

} // namespace
} // namespace vant::cli
