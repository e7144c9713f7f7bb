#include "handoff/same_file.hpp"

#include "handoff/resolved_path.hpp"

namespace vant::handoff {

namespace {

// The elements of a path that decide what it names as written. Left out: the empty element that a
// trailing separator leaves behind, and a "." anywhere but at the start ("a/./b" is "a/b", while
// "./a" keeps its leading "."). Repeated separators never yield an element of their own.
class SignificantElements {
  public:
    explicit SignificantElements(const std::filesystem::path& path)
        : at_(path.begin())
        , end_(path.end())
        , start_(path.begin()) {
        skip_insignificant();
    }

    bool done() const { return at_ == end_; }
    const std::filesystem::path& current() const { return *at_; }
    void advance() {
        ++at_;
        skip_insignificant();
    }

  private:
    void skip_insignificant() {
        while (at_ != end_ && (at_->empty() || (at_ != start_ && *at_ == "."))) {
            ++at_;
        }
    }

    std::filesystem::path::iterator at_;
    std::filesystem::path::iterator end_;
    std::filesystem::path::iterator start_;
};

bool equal_as_written(const std::filesystem::path& first, const std::filesystem::path& second) {
    SignificantElements left(first);
    SignificantElements right(second);
    for (; !left.done() && !right.done(); left.advance(), right.advance()) {
        if (left.current() != right.current()) {
            return false;
        }
    }
    return left.done() && right.done();
}

// The operating system reads a path only up to its first NUL, so it would resolve a shorter path than
// the one given: a path that holds a NUL names no file.
std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) {
    if (path.native().find(std::filesystem::path::value_type{}) != std::filesystem::path::string_type::npos) {
        return std::nullopt;
    }
    return resolved_path(path);
}

} // namespace

bool is_same_file(const std::filesystem::path& first, const std::filesystem::path& second) {
    if (equal_as_written(first, second)) {
        return true;
    }
    // Both resolutions are always attempted, so that the file system sees the same requests whatever
    // the first one's outcome.
    const auto first_resolved = resolved(first);
    const auto second_resolved = resolved(second);
    return first_resolved && second_resolved && equal_as_written(*first_resolved, *second_resolved);
}

} // namespace vant::handoff
