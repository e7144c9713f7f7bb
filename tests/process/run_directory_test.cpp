/*
 * Checks the identity of a process, its id together with its start, and the name
 * "suite-<id>-<start>" of its run directory. The test also checks that owner_of_run_directory
 * reads that name back and rejects every other form.
 */
#include "process/process_id.hpp"
#include "process/run_directory.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace vant::process {
namespace {

TEST(ProcessIdentity, TellsThisProcessFromALaterOneWithItsId) {
    const ProcessIdentity self = current_process_identity();
    EXPECT_EQ(self.id, current_process_id());
    EXPECT_NE(self.start, 0U);
    EXPECT_EQ(running_process(self.id), self);
    EXPECT_TRUE(is_running(self));
    // A start off by one either way does not match, so another process that got the same id is not
    // taken for this one.
    EXPECT_FALSE(is_running({self.id, self.start + 1}));
    EXPECT_FALSE(is_running({self.id, self.start - 1}));
}

TEST(RunDirectoryName, NamesTheProcessAndReadsBack) {
    // The largest 32-bit id and 64-bit start still round-trip through the name.
    const ProcessIdentity process{4294967295U, 18446744073709551615U};
    EXPECT_EQ(run_directory_name(process), "suite-4294967295-18446744073709551615");
    EXPECT_EQ(owner_of_run_directory(run_directory_name(process)), process);
    EXPECT_EQ(owner_of_run_directory("suite-12-345"), (ProcessIdentity{12, 345}));
}

// Only a name of the very form counts: nothing else in the temporary directory is ever taken for the
// directory of a run.
TEST(RunDirectoryName, NoOtherNameNamesAProcess) {
    // This list rejects missing or extra parts, non-digits, a sign or space, values one past each
    // maximum, and a wrong case or prefix.
    for (const std::string_view name :
         {"suite-", "suite-12", "suite-12-", "suite--345", "suite-12-345-6", "suite-12-34x", "suite-x12-345",
          "suite-+12-345", "suite-4294967296-1", "suite-1-18446744073709551616", "suite- 12-345",
          "Suite-12-345", "vant-suite-12-345", "suite-aZ09xy"}) {
        EXPECT_EQ(owner_of_run_directory(name), std::nullopt) << name;
    }
}

} // namespace
} // namespace vant::process
