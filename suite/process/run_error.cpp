#include "process/run.hpp"
#include "support/debug.hpp"

#include <fmt/format.h>

namespace vant::process {

std::string RunError::message() const {
    const char* failed = step == Step::start ? "could not start" : "could not wait for";
    return fmt::format("{} {}: {}", failed, debug::to_string(program), cause.message());
}

} // namespace vant::process
