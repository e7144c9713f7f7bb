// The debug forms of command values: compact on one line, multi-line with every field on a line
// of its own and nested values indented further.

#include "cli/debug_rendering.hpp"

#include <gtest/gtest.h>

namespace vant::cli {
namespace {

using debug::Layout;

// Unit variants print as their name alone, an empty optional as None, and strings quoted with
// inner quotes escaped. The set path becomes Some("..."), and lists appear in brackets on one
// line.
TEST(Rendering, CompactForms) {
    EXPECT_EQ(debug::to_string(Commands{Commands::Whoami{}}), "Whoami");
    EXPECT_EQ(debug::to_string(LiveCommands{LiveCommands::ListPsyches{}}), "ListPsyches");
    EXPECT_EQ(debug::to_string(std::optional<Commands>()), "None");
    EXPECT_EQ(
        debug::to_string(Commands{Commands::NewAlarm{"a", "b", "notes/alarm.txt", {"wake \"up\"", "now"}}}),
        R"(NewAlarm { self_id: "a", time_spec: "b", message_file: Some("notes/alarm.txt"), message: ["wake \"up\"", "now"] })");
}

// Each level of nesting indents four spaces further, every field ends with a comma, and the
// content of Some gets a line of its own.
TEST(Rendering, MultiLineNestsTheLiveCommand) {
    const std::optional<Commands> command =
        Commands{Commands::Live{LiveCommands{LiveCommands::Start{"zephro", 30, false}}}};
    EXPECT_EQ(debug::to_string(command, Layout::multi_line), R"(Some(
    Live {
        command: Start {
            id: "zephro",
            period: Some(
                30,
            ),
            pulse_psyche: false,
        },
    },
))");
}

TEST(Rendering, MultiLineShowsEveryFieldInDeclarationOrder) {
    // The fields are given in declaration order, and the rendering lists them in that same order.
    const Commands poll{
        Commands::Poll{"a", "listen", false, false, true, 500, std::nullopt, 2, std::nullopt, false}};
    EXPECT_EQ(debug::to_string(poll, Layout::multi_line), R"(Poll {
    id: "a",
    mode: "listen",
    setup: false,
    live: false,
    psyche: true,
    timeout: 500,
    session_id: None,
    pulse_interval: Some(
        2,
    ),
    parent: None,
    once: false,
})");
    // A variant without fields stays a bare name, and an empty list stays [] on one line even in
    // the multi-line form.
    EXPECT_EQ(debug::to_string(Commands{Commands::HookIdle{}}, Layout::multi_line), "HookIdle");
    EXPECT_EQ(debug::to_string(LiveCommands{LiveCommands::AmendSignoff{"a", {}}}, Layout::multi_line),
              "AmendSignoff {\n    self_id: \"a\",\n    message: [],\n}");
}

} // namespace
} // namespace vant::cli
