#pragma once

// Entries beside the directory of a run that ended, which the next run must leave alone: the directory
// of a run that still runs (named after this very process), a directory that is no run's, and a file
// named as a run's directory would be.

#include "process/process_id.hpp"
#include "process/run_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vant::testing_support {

class RunNeighbours {
  public:
    explicit RunNeighbours(const std::filesystem::path& temporary)
        : running_(temporary / process::run_directory_name(process::current_process_identity()))
        , not_a_run_(temporary / "suite-files")
        , a_file_(temporary / process::run_directory_name({process::current_process_id(), 1})) {
        std::filesystem::create_directory(running_);
        std::filesystem::create_directory(not_a_run_);
        std::ofstream(a_file_) << "kept";
    }

    void expect_kept() const {
        for (const auto* kept : {&running_, &not_a_run_, &a_file_}) {
            EXPECT_TRUE(std::filesystem::exists(*kept)) << *kept;
        }
    }

  private:
    std::filesystem::path running_;
    std::filesystem::path not_a_run_;
    std::filesystem::path a_file_;
};

} // namespace vant::testing_support
