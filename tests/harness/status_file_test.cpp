#include "common/build_path.hpp"
#include "harness/status_file.hpp"
#include "process/run.hpp"
#include "process/temp_dir.hpp"
#include "support/console.hpp"
#include "support/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vant::harness {
namespace {

std::string bytes_of(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void set_variable(const std::string& value) {
#ifdef _WIN32
    _putenv_s(std::string(status_file_variable).c_str(), value.c_str());
#else
    ::setenv(std::string(status_file_variable).c_str(), value.c_str(), 1);
#endif
}

// Taken from the environment, the variable is gone from it: a program this one starts must not write
// the status of this one. GoogleTest runs one test at a time, so no other thread reads the environment.
TEST(StatusFile, TakesTheVariableOutOfTheEnvironmentAndWritesTheStatusThere) {
    const auto directory = process::TempDir::create().value();
    const auto path = directory.path() / "status";
    set_variable(utf8::path_text(path));

    const StatusFile status_file = StatusFile::from_environment();
    EXPECT_EQ(console::environment_variable(status_file_variable), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(path));
    status_file.write(101);
    EXPECT_EQ(bytes_of(path), "101\n");
    status_file.write(0);
    EXPECT_EQ(bytes_of(path), "0\n");
}

// The suite program speaks its final word once its report is complete, whatever the status.
TEST(StatusFile, TheSuiteWritesItsExitStatus) {
    const auto directory = process::TempDir::create().value();
    const auto path = directory.path() / "status";
    for (const auto& [argument, status] : {std::pair{"--list", 0}, {"--no-such-option", 101}}) {
        const auto run = process::run(process::Command(testing_support::build_path(VANT_SUITE_EXE_PATH))
                                          .arg(argument)
                                          .env(std::string(status_file_variable), utf8::path_text(path)));
        ASSERT_TRUE(run) << run.error().message();
        EXPECT_EQ(run->exit_code, status) << argument;
        EXPECT_EQ(bytes_of(path), std::to_string(status) + "\n") << argument;
    }
}

} // namespace
} // namespace vant::harness
