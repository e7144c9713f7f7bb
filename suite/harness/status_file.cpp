/*
 * Takes the status-file name from the environment once, removing it, and later writes the exit
 * status there; with no name every write does nothing.
 */
#include "harness/status_file.hpp"

#include "support/console.hpp"
#include "support/debug.hpp"
#include "support/utf8.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace vant::harness {

StatusFile StatusFile::from_environment() {
    const auto named = console::environment_variable(status_file_variable);
    if (!named) {
        return StatusFile(std::nullopt);
    }
    console::remove_environment_variable(status_file_variable);
    return StatusFile(utf8::path_from_text(*named));
}

void StatusFile::write(int status) const {
    if (!path_) {
        return;
    }
    std::ofstream file(*path_, std::ios::binary | std::ios::trunc);
    file << status << '\n';
    file.close();
    // Checked after close, so a failure to open, write or flush is reported alike; status 1 gives
    // the file "1\n".
    if (!file) {
        std::fputs(
            fmt::format("error: the exit status could not be written to {}\n", debug::to_string(*path_))
                .c_str(),
            stderr);
    }
}

} // namespace vant::harness
