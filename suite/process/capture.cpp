/*
 * Counts every appended byte and keeps only the first capture_limit of them.
 */
#include "process/capture.hpp"

#include <algorithm>

namespace vant::process {

void Capture::append(std::string_view bytes) {
    size_ += bytes.size();
    kept_.append(bytes.substr(0, std::min(bytes.size(), capture_limit - kept_.size())));
}

} // namespace vant::process
