/*
 * Cuts long text to its head and tail around a marker line.
 */
#include "process/bounded_text.hpp"

#include <fmt/format.h>

namespace vant::process {

std::string cut_to(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    // An odd limit gives the head the extra byte: limit 5 keeps 3 and 2, and 12 bytes report 7
    // cut.
    const std::size_t head = limit - limit / 2;
    const std::size_t tail = limit / 2;
    return fmt::format("{}\n[... {} bytes cut ...]\n{}", text.substr(0, head), text.size() - limit,
                       text.substr(text.size() - tail));
}

} // namespace vant::process
