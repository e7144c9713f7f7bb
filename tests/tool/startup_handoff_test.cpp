/*
 * Tests how the tool finds a build to hand its run over to. pending_handoff reads the host's
 * plugin manifest in a private home and yields the executable in the install directory named for
 * the qel@tarnix plugin, or nothing when that path is a directory, when the manifest cannot be
 * read, or when the install path is relative or holds a NUL. Two tests run the built tool itself:
 * one hands over to a file that is no program and must report the failed step yet still print the
 * version, the other has a manifest over 64 MiB, which is reported and starts no handoff.
 */
#include "handoff/locations.hpp"
#include "tool/startup_handoff.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace vant::tool {
namespace {

using testing::put_file;

// Writes a manifest whose only plugin entry has exactly this text as installPath, so each test
// controls the form of the path the tool reads: absolute, relative or holding a NUL.
void name_install_dir(const testing::PrivateHome& home, const std::string& install_dir) {
    const nlohmann::ordered_json manifest{{"plugins", {{"qel@tarnix", {{{"installPath", install_dir}}}}}}};
    put_file(home.path() / ".claude" / "plugins" / "installed_plugins.json", manifest.dump());
}

TEST(PendingHandoff, IsTheToolInTheInstallDirectoryTheManifestNames) {
    testing::PrivateHome home;
    const auto install_dir = home.path() / "install";
    // Plain text is enough here: pending_handoff names the file without its content mattering.
    put_file(install_dir / handoff::executable_file_name, "another build");
    name_install_dir(home, install_dir.string());

    EXPECT_EQ(pending_handoff(home.environment().locations), install_dir / handoff::executable_file_name);
}

TEST(PendingHandoff, NeedsAnExecutableThere) {
    testing::PrivateHome home;
    // A directory under the executable's name, so the path exists but holds no file to start.
    std::filesystem::create_directories(home.path() / "install" / handoff::executable_file_name);
    name_install_dir(home, (home.path() / "install").string());

    EXPECT_EQ(pending_handoff(home.environment().locations), std::nullopt);
}

TEST(PendingHandoff, IsNoneWhenTheManifestCannotBeRead) {
    testing::PrivateHome home;
    // The manifest path is a directory, so reading it fails, and the lookup yields nothing rather
    // than an error.
    std::filesystem::create_directories(home.path() / ".claude" / "plugins" / "installed_plugins.json");

    EXPECT_EQ(pending_handoff(home.environment().locations), std::nullopt);
}

// A relative install directory would be found from wherever the user happens to stand.
TEST(PendingHandoff, IgnoresARelativeInstallDirectory) {
    testing::PrivateHome home;
    const auto install_dir = home.path() / "install";
    put_file(install_dir / handoff::executable_file_name, "another build");
    // std::filesystem::relative goes from the test's working directory, so the same directory is
    // named in a form that is right only from there.
    name_install_dir(home, std::filesystem::relative(install_dir).string());

    EXPECT_EQ(pending_handoff(home.environment().locations), std::nullopt);
}

// A build that cannot be started (here a file that is no program) is said to have failed, with the
// platform's own word for the step, and the run carries on in the tool itself.
TEST(Trampoline, CarriesOnWhenTheInstalledBuildCannotStart) {
#ifdef _WIN32
    const std::string failure = "trampoline spawn failed: ";
#else
    const std::string failure = "trampoline exec failed: ";
#endif
    testing::PrivateHome home;
    const auto target = home.path() / "install" / handoff::executable_file_name;
    // Text content lets the handoff line be written and then the start itself fail.
    put_file(target, "no program");
    name_install_dir(home, target.parent_path().string());

    const auto run = process::run(testing::tool_command(home, {"--version"}));
    ASSERT_TRUE(run) << run.error().message();

    // A find result of 0 checks both that the handoff line opens standard error and that the
    // failure line follows it at once.
    EXPECT_EQ(run->standard_error.find("HANDOFF: trampoline -> " + target.string() + "\n" + failure), 0U)
        << run->standard_error;
    EXPECT_EQ(run->exit_code, 0);
    EXPECT_NE(run->standard_output.find("1.11.19"), std::string::npos) << run->standard_output;
}

TEST(PendingHandoff, IgnoresAndReportsAManifestLargerThanAnyHostWrites) {
    testing::PrivateHome home;
    const auto install_dir = home.path() / "install";
    put_file(install_dir / handoff::executable_file_name, "another build");
    name_install_dir(home, install_dir.string());
    const auto manifest = home.path() / ".claude" / "plugins" / "installed_plugins.json";
    // Appends 64 << 20 bytes of spaces, so the JSON stays valid and only its size pushes it past
    // the limit.
    std::ofstream(manifest, std::ios::app) << std::string(std::size_t{64} << 20, ' ');

    const auto run = process::run(testing::tool_command(home, {"--version"}));

    ASSERT_TRUE(run);
    // No handoff line at all: the oversized manifest is not followed.
    EXPECT_EQ(run->standard_error.find("HANDOFF"), std::string::npos) << run->standard_error;
    EXPECT_NE(run->standard_error.find("installed_plugins.json: larger than 64 MiB"), std::string::npos)
        << run->standard_error;
}

// Every file-system call would cut the path at the NUL and hand the run to whatever lies there.
TEST(PendingHandoff, IgnoresAnInstallPathHoldingANul) {
    testing::PrivateHome home;
    const auto program = home.path() / "some-program";
    put_file(program, "not vant");
    // std::string(1, '\0') adds a real NUL byte; a string literal would end before it.
    name_install_dir(home, program.string() + std::string(1, '\0'));

    EXPECT_EQ(pending_handoff(home.environment().locations), std::nullopt);
}

} // namespace
} // namespace vant::tool
