#pragma once

#include "process/command.hpp"

#include <string>

namespace vant::testing_support {

// A child that /bin/sh runs the script in.
inline process::Command shell(const std::string& script) {
    return process::Command("/bin/sh").args({"-c", script});
}

} // namespace vant::testing_support
