#include "tool/platform/process.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vant::tool {
namespace {

using testing::put_file;

// A home where a handoff is pending, to a `vant` that ends with 7, and where perch "a" is online
// for session "s".
class HomeWithPendingHandoff : public testing::PrivateHome {
  public:
    HomeWithPendingHandoff() {
        const auto install_dir = path() / "install";
        put_file(install_dir / "vant", "#!/bin/sh\nexit 7\n");
        std::filesystem::permissions(install_dir / "vant", std::filesystem::perms::owner_all);
        const nlohmann::ordered_json manifest{
            {"plugins", {{"qel@tarnix", {{{"installPath", install_dir}}}}}}};
        put_file(path() / ".claude" / "plugins" / "installed_plugins.json", manifest.dump());
        const nlohmann::ordered_json record{{"pid", platform::current_process_id()}, {"session_id", "s"}};
        put_file(vantery() / "a" / "info.json", record.dump());
        put_file(vantery() / "a" / "ready", "");
    }
};

struct StreamCase {
    const char* description;
    const char* redirection;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> environment;
    int exit_code;
};

// Only a command whose whole job is output may end otherwise when its output cannot be written.
TEST(FailingStreams, ChangeNothingButTheEndOfAnOutputCommand) {
    const std::pair<std::string, std::string> guard{"QEL_TRAMPOLINE_GUARD", "1"};
    const StreamCase cases[] = {
        {"the deferral of a handed-over poll, standard error closed",
         "2>&-",
         {"poll", "a", "listen", "--once", "--pulse-interval", "10"},
         {guard, {"VANT_HANDOFF_CHILD", "1"}},
         42},
        {"the handoff at start, standard error full", "2>/dev/full", {"list"}, {}, 7},
        {"list, standard output full", ">/dev/full", {"list", "--all", "--verbose"}, {guard}, 1},
        {"whoami, standard output full", ">/dev/full", {"whoami"}, {guard, {"CLAUDE_SESSION_ID", "s"}}, 1},
        {"version, standard output full", ">/dev/full", {"--version"}, {guard}, 1},
        {"list, standard output closed", ">&-", {"list"}, {guard}, 1},
    };
    for (const auto& [description, redirection, arguments, environment, exit_code] : cases) {
        HomeWithPendingHandoff home;
        // The shell makes the redirection, then becomes the tool.
        auto command = testing::in_home(process::Command("/bin/sh"), home);
        command.args({"-c", std::string("exec \"$0\" \"$@\" ") + redirection, VANT_TOOL_EXE_PATH})
            .args(arguments);
        for (const auto& [name, value] : environment) {
            command.env(name, value);
        }
        const auto run = process::run(command);
        ASSERT_TRUE(run) << description;
        EXPECT_EQ(run->exit_code, exit_code) << description << "\n" << run->standard_error;
    }
}

} // namespace
} // namespace vant::tool
