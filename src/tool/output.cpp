#include "tool/output.hpp"

namespace vant::tool {

void write_to(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

bool all_written(std::FILE* stream) {
    return std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

} // namespace vant::tool
