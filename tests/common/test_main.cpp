// The entry of every unit-test program: GoogleTest's own, which also leaves its final word in the file
// that a runner may name (harness/status_file.hpp).

#include "harness/status_file.hpp"

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    const auto status_file = vant::harness::StatusFile::from_environment();
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    status_file.write(status);
    return status;
}
