#pragma once

// A private home for in-process runs of the tool's sub-commands, and small file helpers.

#include "process/run.hpp"
#include "process/temp_dir.hpp"
#include "tool/environment.hpp"
#include "tool/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vant::tool::testing {

class PrivateHome {
  public:
    PrivateHome()
        : home_(std::move(process::TempDir::create().value())) {}

    const std::filesystem::path& path() const { return home_.path(); }
    Environment environment() const {
        return {
            .locations = {.home = path(), .qel_home = path() / ".qel"}, .switches = {}, .session_id = "test"};
    }
    std::filesystem::path vantery() const { return path() / ".qel" / "vantery"; }

  private:
    process::TempDir home_;
};

// A command whose program takes the home as its own.
inline process::Command in_home(process::Command command, const PrivateHome& home) {
    command.env("HOME", home.path().string()).env("QEL_HOME", (home.path() / ".qel").string());
    return command;
}

// A run of the tool's executable in the home.
inline process::Command tool_command(const PrivateHome& home, const std::vector<std::string>& arguments) {
    return in_home(process::Command(VANT_TOOL_EXE_PATH).args(arguments), home);
}

inline std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

inline void put_file(const std::filesystem::path& path, const std::string& content) {
    ASSERT_TRUE(make_directories(path.parent_path()));
    ASSERT_TRUE(write_file_atomically(path, content));
}

inline std::string content_of(const std::filesystem::path& path) {
    const auto content = read_file(path, 1 << 20);
    return content ? *content : "<missing>";
}

// The id of a process that has ended and been reaped: no process runs under it now.
inline std::uint64_t ended_process_id() {
    const auto run = process::run(process::Command("/bin/sh").args({"-c", "echo $$"}));
    return std::stoull(run.value().standard_output);
}

} // namespace vant::tool::testing
