#pragma once

// Bytes kept up to a limit: the start and the end, and a line in their place that says how much was
// cut between them. A descendant of a child may write hundreds of megabytes a second; what we keep of
// it must stay small enough to hold and to show.

#include <cstddef>
#include <string>
#include <string_view>

namespace vant::process {

class BoundedText {
  public:
    // Keeps at most `limit` bytes, half from the start and half from the end.
    explicit BoundedText(std::size_t limit)
        : head_limit_(limit - limit / 2)
        , tail_limit_(limit / 2) {}

    void append(std::string_view bytes);

    // The whole text when nothing was cut; otherwise its start, "\n[... N bytes cut ...]\n", its end.
    std::string text() const;

  private:
    std::size_t head_limit_;
    std::size_t tail_limit_;
    std::string head_;
    std::string tail_; // up to twice its limit between two trims, so that a trim moves bytes rarely
    std::size_t cut_ = 0;
};

// `text` kept to `limit` bytes in the same way.
std::string cut_to(std::string_view text, std::size_t limit);

} // namespace vant::process
