// The homes the tool reads its files from: named by the environment, they must be absolute paths in
// UTF-8 text, and a run that has none says which variables it reads.

#include "handoff/locations.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace vant::tool {
namespace {

using testing::contains;

#ifdef _WIN32
constexpr const char* home_variable = "USERPROFILE";
constexpr const char* home_variables = "USERPROFILE or HOME";
#else
constexpr const char* home_variable = "HOME";
constexpr const char* home_variables = "HOME or USERPROFILE";
#endif

struct HomeCase {
    const char* description;
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> removed;
    std::string message;
};

TEST(Homes, ThatNameNoUsableDirectoryAreRefusedWithTheReason) {
    const testing::PrivateHome home;
    const std::string home_named = home_variable;
    const HomeCase cases[] = {
        {"a relative home",
         {{home_named, "home"}},
         {},
         home_named + " must name a directory by its absolute path, got 'home'"},
        {"a relative QEL_HOME",
         {{"QEL_HOME", ".qel\n"}},
         {},
         "QEL_HOME must name a directory by its absolute path, got '.qel\\n'"},
        {"no home at all",
         {},
         {"HOME", "USERPROFILE"},
         std::string("no home directory: set ") + home_variables},
#ifndef _WIN32
        {"a home that is not UTF-8",
         {{"HOME", "/tmp/caf\xe9"}},
         {},
         "HOME is not UTF-8 text, which vant cannot take as a path: '/tmp/caf\uFFFD'"},
#endif
    };
    for (const auto& [description, set, removed, message] : cases) {
        SCOPED_TRACE(description);
        auto command = testing::tool_command(home, {"whoami"});
        for (const auto& [name, value] : set) {
            command.env(name, value);
        }
        for (const auto& name : removed) {
            command.env_remove(name);
        }
        const auto run = process::run(command);
        ASSERT_TRUE(run) << run.error().message();
        EXPECT_EQ(run->exit_code, 1);
        EXPECT_EQ(run->standard_error, "vant: " + message + "\n");
    }
}

#ifndef _WIN32
// Read from the working directory, a relative home would let whatever checkout the tool is started in
// name the build that the run is handed over to.
TEST(Homes, ARelativeHomeIsNotLookedUpWhereTheToolRuns) {
    const testing::PrivateHome checkout;
    const auto install_dir = checkout.path() / "install";
    testing::put_foreign_build(install_dir / handoff::executable_file_name);
    const nlohmann::ordered_json manifest{
        {"plugins", {{"qel@tarnix", {{{"installPath", install_dir.string()}}}}}}};
    testing::put_file(checkout.path() / "home" / ".claude" / "plugins" / "installed_plugins.json",
                      manifest.dump());

    auto command = testing::tool_command(checkout, {"whoami"});
    command.env("HOME", "home");
    const auto run = process::run(
        testing::in_shell(command, "cd '" + checkout.path().string() + "' && exec \"$0\" \"$@\""));

    ASSERT_TRUE(run) << run.error().message();
    EXPECT_EQ(run->exit_code, 1);
    EXPECT_FALSE(contains(run->standard_error, "HANDOFF")) << run->standard_error;
    EXPECT_TRUE(contains(run->standard_error, "HOME must name a directory by its absolute path"))
        << run->standard_error;
}
#endif

} // namespace
} // namespace vant::tool
