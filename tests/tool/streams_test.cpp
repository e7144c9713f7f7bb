/*
 * Checks how the tool ends when one of its standard streams is closed or fails on every write.
 * Each case builds a fresh HomeWithPendingHandoff, adds its environment variables to the tool
 * command, and compares the code from exit_code_with with the one expected. Most cases expect the
 * tool's own code 1 when standard output fails; the case that only loses standard error expects
 * the tool to end as it would otherwise, and the one case without the guard variable expects the
 * foreign build's code, so the handoff still happens with standard error failing.
 */
#include "handoff/locations.hpp"
#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vant::tool {
namespace {

using testing::FaultyStream;
using testing::put_file;
using testing::StandardStream;
using testing::StreamFault;

// A home where a handoff is pending, to a build that is not the tool, and where perch "a" is online
// for session "s".
class HomeWithPendingHandoff : public testing::PrivateHome {
  public:
    HomeWithPendingHandoff() {
        const auto install_dir = path() / "install";
        testing::put_foreign_build(install_dir / handoff::executable_file_name);
        const nlohmann::ordered_json manifest{
            {"plugins", {{"qel@tarnix", {{{"installPath", utf8::path_text(install_dir)}}}}}}};
        put_file(path() / ".claude" / "plugins" / "installed_plugins.json", manifest.dump());
        // The record names this test process as pid, which runs for the whole test, and session s,
        // so perch a counts as online for that session.
        const nlohmann::ordered_json record{{"pid", platform::current_process_id()}, {"session_id", "s"}};
        put_file(vantery() / "a" / "info.json", record.dump());
        put_file(vantery() / "a" / "ready", "");
    }
};

// One row of the table: the faulty stream and its fault, the tool's arguments, extra environment
// variables, and the expected exit code.
struct StreamCase {
    const char* description;
    FaultyStream stream;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    int exit_code;
};

// Only a command whose result is its output may end otherwise when its output cannot be written; such
// a command fails then.
TEST(FailingStreams, ChangeNothingButTheEndOfAnOutputCommand) {
    // Every case that expects an exit code of the tool's own sets this; the one case without it
    // expects foreign_build_exit_code.
    const std::pair<std::string, std::string> guard{"QEL_TRAMPOLINE_GUARD", "1"};
    const StreamCase cases[] = {
        {"the deferral of a handed-over poll, standard error closed",
         {StandardStream::error, StreamFault::closed},
         {"poll", "a", "listen", "--once", "--pulse-interval", "10"},
         {guard, {"VANT_HANDOFF_CHILD", "1"}},
         42},
        {"the handoff at start, standard error failing",
         {StandardStream::error, StreamFault::failing},
         {"list"},
         {},
         testing::foreign_build_exit_code},
        {"list, standard output failing",
         {StandardStream::output, StreamFault::failing},
         {"list", "--all", "--verbose"},
         {guard},
         1},
        {"whoami, standard output failing",
         {StandardStream::output, StreamFault::failing},
         {"whoami"},
         {guard, {"CLAUDE_SESSION_ID", "s"}},
         1},
        {"version, standard output failing",
         {StandardStream::output, StreamFault::failing},
         {"--version"},
         {guard},
         1},
        {"list, standard output closed", {StandardStream::output, StreamFault::closed}, {"list"}, {guard}, 1},
        {"the pulse of a poll, standard output failing",
         {StandardStream::output, StreamFault::failing},
         {"poll", "p", "--pulse-interval", "0"},
         {guard},
         1},
        {"live start, standard output failing",
         {StandardStream::output, StreamFault::failing},
         {"live", "start", "p"},
         {guard},
         1},
    };
    for (const auto& [description, stream, arguments, environment, exit_code] : cases) {
        // A new home per case, so files written by a run such as live start cannot reach later
        // cases.
        HomeWithPendingHandoff home;
        auto command = testing::tool_command(home, arguments);
        for (const auto& [name, value] : environment) {
            command.env(name, value);
        }
        // The description is printed on a mismatch to name the row that failed.
        EXPECT_EQ(testing::exit_code_with(command, stream), exit_code) << description;
    }
}

} // namespace
} // namespace vant::tool
