/*
 * Writes text to a stream through the console layer and tells, after flushing, whether everything
 * written so far arrived.
 */
#include "tool/output.hpp"

#include "support/console.hpp"

namespace vant::tool {

void write_to(std::FILE* stream, std::string_view text) {
    console::write(stream, text);
}

bool all_written(std::FILE* stream) {
    // Flushing comes first because buffered text can fail only when flushed; ferror also reports
    // any earlier failed write.
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

bool all_output_written(std::string_view command, std::string_view what) {
    if (all_written(stdout)) {
        return true;
    }
    print_to(stderr, "{}: {} could not be written to standard output\n", command, what);
    return false;
}

} // namespace vant::tool
