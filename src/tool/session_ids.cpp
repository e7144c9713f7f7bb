/*
 * Builds a random id by filling each x of a UUID template with a random hex digit.
 */
#include "tool/session_ids.hpp"

#include <fmt/format.h>

#include <random>

namespace vant::tool {

std::string new_session_id() {
    std::random_device entropy;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string id;
    for (const char c : std::string_view("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx")) {
        // y becomes 8 plus 0 to 3, a hex digit from 8 to b; the dashes and the 4 are copied
        // unchanged.
        const unsigned value = c == 'y' ? 8 + nibble(entropy) % 4 : nibble(entropy);
        id += c == 'x' || c == 'y' ? fmt::format("{:x}", value) : std::string(1, c);
    }
    return id;
}

} // namespace vant::tool
