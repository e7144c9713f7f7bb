#include "tool_test_support.hpp"

#include <string>
#include <unistd.h>

namespace vant::tool::testing {

std::uint64_t ended_process_id() {
    const auto run = process::run(process::Command("/bin/sh").args({"-c", "echo $$"}));
    return std::stoull(run.value().standard_output);
}

// The process that started the tests waits for them.
OtherRunningProcess other_running_process() {
    return {static_cast<std::uint64_t>(::getppid()), nullptr};
}

} // namespace vant::tool::testing
