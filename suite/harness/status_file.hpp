#pragma once

// A test program's final word. A runner that cannot trust a program's exit status (under wine a
// program that the wine server kills exits with 0) names a file in the environment; the program writes
// its exit status there as its last act, once its report is complete, and the runner counts a program
// that ended without it as failed. The suite's harness and every unit-test program do so.

#include <filesystem>
#include <optional>
#include <string_view>

namespace vant::harness {

inline constexpr std::string_view status_file_variable = "VANT_TEST_STATUS_FILE";

class StatusFile {
  public:
    // The file that the environment names, if any. The variable leaves the environment at once: a
    // program that this one starts must not speak for it. Call while no other thread reads the
    // environment.
    static StatusFile from_environment();

    // Writes the status and a line end as the whole file, if one was named; a file that cannot be
    // written is reported on standard error.
    void write(int status) const;

  private:
    explicit StatusFile(std::optional<std::filesystem::path> path)
        : path_(std::move(path)) {}

    std::optional<std::filesystem::path> path_;
};

} // namespace vant::harness
