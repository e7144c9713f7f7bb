/*
 * Writes the message to standard error after a fixed prefix, then aborts.
 */
#include "cli/parser/defect.hpp"

#include <cstdio>
#include <cstdlib>

namespace vant::cli::parser {

void stop_on_defect(std::string_view message) {
    fmt::print(stderr, "command-line defect: {}\n", message);
    std::abort();
}

} // namespace vant::cli::parser
