#include "handoff/locations.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace vant::tool {
namespace {

namespace fs = std::filesystem;
using testing::contains;

// Every path the tool meets holds letters beyond ASCII: where it runs from, the home named in its
// environment and the install directory named in the manifest. Windows reads a path given as plain
// text in its ANSI code page, so any crossing that skips the conversion shows here.
class NonAsciiPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        tool_ = install(root_.path() / utf8::path_from_text("tool-caf\xC3\xA9-\xE4\xB8\xAD").value());
        fs::create_directories(home_);
    }

    fs::path install(const fs::path& directory) {
        fs::create_directories(directory);
        const auto copy = directory / handoff::executable_file_name;
        fs::copy_file(testing::tool_exe_path(), copy);
        return copy;
    }

    void name_install_dir(const fs::path& directory) {
        const nlohmann::ordered_json manifest{
            {"plugins", {{"qel@tarnix", {{{"installPath", utf8::path_text(directory)}}}}}}};
        testing::put_file(home_ / ".claude" / "plugins" / "installed_plugins.json", manifest.dump());
    }

    process::RunResult run(const std::vector<std::string>& arguments) {
        auto result = process::run(testing::in_home(process::Command(tool_).args(arguments), home_));
        EXPECT_TRUE(result) << result.error().message();
        return result ? *result : process::RunResult{};
    }

    process::TempDir root_ = process::TempDir::create().value();
    fs::path home_ = root_.path() / utf8::path_from_text("home-caf\xC3\xA9-\xE4\xB8\xAD").value();
    fs::path tool_;
};

TEST_F(NonAsciiPaths, TheHandoffReachesTheInstalledBuild) {
    const auto installed =
        install(root_.path() / utf8::path_from_text("install-\xE4\xB8\xAD-\xC3\xA9").value());
    name_install_dir(installed.parent_path());

    const auto run = this->run({"whoami"});

    EXPECT_TRUE(contains(run.standard_error, "HANDOFF: trampoline -> " + utf8::path_text(installed)))
        << run.standard_error;
    EXPECT_FALSE(contains(run.standard_error, "failed")) << run.standard_error;
    EXPECT_EQ(run.exit_code, 1) << "whoami without a session finds nothing";
}

TEST_F(NonAsciiPaths, TheToolKnowsItselfInTheInstallDirectory) {
    name_install_dir(tool_.parent_path());

    const auto run = this->run({"whoami"});

    EXPECT_FALSE(contains(run.standard_error, "HANDOFF")) << run.standard_error;
    EXPECT_EQ(run.exit_code, 1) << run.standard_error;
}

TEST_F(NonAsciiPaths, PerchesLandInTheHome) {
    const auto run = this->run({"live", "start", "agent"});

    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_TRUE(fs::exists(home_ / ".qel" / "vantery" / "agent" / "ready"));
}

} // namespace
} // namespace vant::tool
