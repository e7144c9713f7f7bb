#pragma once

// What a run keeps of one of the child's streams: all of it, up to `capture_limit` bytes. A check
// must never judge text it did not see, so a stream is never cut in the middle: past the limit only
// its size is counted, and the run reports the stream as too large instead of a result.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vant::process {

// Far beyond what the tool writes in any test, and small enough that every test's two streams fit in
// memory at once.
inline constexpr std::size_t capture_limit = 16 * 1024 * 1024;

class Capture {
  public:
    void append(std::string_view bytes);

    // Every byte written is kept.
    bool whole() const { return size_ == kept_.size(); }
    // How many bytes were written, kept or not.
    std::uint64_t size() const { return size_; }
    std::string take() && { return std::move(kept_); }

  private:
    std::string kept_;
    std::uint64_t size_ = 0;
};

} // namespace vant::process
