#pragma once

// A child process to run, built up like a sentence:
//     Command(program).arg("poll").args({"--id", id}).env("HOME", home).time_limit(20s)
// The child inherits our environment and working directory; variables given here are set on top,
// or left out, for the child alone, never on our own process, which many test threads share.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vant::process {

struct EnvironmentVariable {
    std::string name;
    std::string value;
};

class Command {
  public:
    explicit Command(std::filesystem::path program)
        : program_(std::move(program)) {}

    Command& arg(std::string argument);
    Command& args(const std::vector<std::string>& arguments);
    // Setting a name again replaces its earlier value; setting a name left out takes it back in.
    Command& env(std::string name, std::string value);
    // The child does not inherit the variable, unless it is set again.
    Command& env_remove(std::string name);
    // At the limit the child and everything it started are killed.
    Command& time_limit(std::chrono::milliseconds limit);

    const std::filesystem::path& program() const { return program_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    // The variables set for the child, and those left out of what it inherits.
    const std::vector<EnvironmentVariable>& environment() const { return environment_; }
    const std::vector<std::string>& removed_environment() const { return removed_environment_; }
    const std::optional<std::chrono::milliseconds>& time_limit() const { return time_limit_; }

  private:
    std::filesystem::path program_;
    std::vector<std::string> arguments_;
    std::vector<EnvironmentVariable> environment_;
    std::vector<std::string> removed_environment_;
    std::optional<std::chrono::milliseconds> time_limit_;
};

// The command as a POSIX shell would read it, for people: the variables left out (`env -u NAME`), those
// set, the program and the arguments, each quoted where it must be.
std::string command_line(const Command& command);

} // namespace vant::process
