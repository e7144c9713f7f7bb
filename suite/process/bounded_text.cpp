#include "process/bounded_text.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vant::process {

void BoundedText::append(std::string_view bytes) {
    const std::size_t to_head = std::min(bytes.size(), head_limit_ - head_.size());
    head_.append(bytes.substr(0, to_head));
    tail_.append(bytes.substr(to_head));
    if (tail_.size() > 2 * tail_limit_) {
        const std::size_t dropped = tail_.size() - tail_limit_;
        tail_.erase(0, dropped);
        cut_ += dropped;
    }
}

std::string BoundedText::text() const {
    const std::size_t extra = tail_.size() > tail_limit_ ? tail_.size() - tail_limit_ : 0;
    const std::size_t cut = cut_ + extra;
    if (cut == 0) {
        return head_ + tail_;
    }
    return fmt::format("{}\n[... {} bytes cut ...]\n{}", head_, cut, std::string_view(tail_).substr(extra));
}

std::string cut_to(std::string_view text, std::size_t limit) {
    BoundedText kept(limit);
    kept.append(text);
    return kept.text();
}

} // namespace vant::process
