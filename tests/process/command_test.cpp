/*
 * Checks that command_line renders a Command as a shell would read it: the environment first, with
 * removed variables as env -u, then the quoted program and arguments.
 */
#include "process/command.hpp"

#include <gtest/gtest.h>

namespace vant::process {
namespace {

TEST(CommandLine, ReadsAsAShellWouldReadIt) {
    const Command command = Command("/opt/my tools/vant")
                                .env("HOME", "/tmp/home")
                                .env("GREETING", "it's")
                                .args({"poll", "--pulse-interval", "2", "", "a b", "$HOME"});
    // Words holding a space, a quote or a dollar sign, and the empty word, are single-quoted; a
    // quote inside becomes '\''.
    EXPECT_EQ(
        command_line(command),
        R"(HOME=/tmp/home GREETING='it'\''s' '/opt/my tools/vant' poll --pulse-interval 2 '' 'a b' '$HOME')");
}

// A variable left out reads as `env -u`; the last word on a name holds, whichever way it went.
TEST(CommandLine, ShowsTheVariablesLeftOutFirst) {
    const Command command = Command("/opt/vant")
                                .env("SWITCH", "1")
                                .env_remove("SWITCH")
                                .env_remove("GUARD")
                                .env_remove("BACK")
                                .env("BACK", "back")
                                .env_remove("GUARD")
                                .arg("whoami");
    // SWITCH stays removed because its removal came last, BACK's later value undoes its removal,
    // and GUARD, removed twice, appears once.
    EXPECT_EQ(command.removed_environment(), std::vector<std::string>({"SWITCH", "GUARD"}));
    EXPECT_EQ(command_line(command), "env -u SWITCH -u GUARD BACK=back /opt/vant whoami");
    EXPECT_EQ(command_line(Command("/opt/vant").env("A", "1")), "A=1 /opt/vant");
}

} // namespace
} // namespace vant::process
