#include "tool/output.hpp"

#include "support/console.hpp"

namespace vant::tool {

void write_to(std::FILE* stream, std::string_view text) {
    console::write(stream, text);
}

bool all_written(std::FILE* stream) {
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

} // namespace vant::tool
