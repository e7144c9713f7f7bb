#include "process/command.hpp"

#include <gtest/gtest.h>

namespace vant::process {
namespace {

TEST(CommandLine, ReadsAsAShellWouldReadIt) {
    const Command command = Command("/opt/my tools/vant")
                                .env("HOME", "/tmp/home")
                                .env("GREETING", "it's")
                                .args({"poll", "--pulse-interval", "2", "", "a b", "$HOME"});
    EXPECT_EQ(
        command_line(command),
        R"(HOME=/tmp/home GREETING='it'\''s' '/opt/my tools/vant' poll --pulse-interval 2 '' 'a b' '$HOME')");
}

} // namespace
} // namespace vant::process
