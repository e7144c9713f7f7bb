#pragma once

#include <cerrno>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace vant::posix {

// What the last failed call of this thread reported.
inline std::error_code last_error() {
    return {errno, std::generic_category()};
}

// A file descriptor of our own, closed when dropped.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor)
        : descriptor_(descriptor < 0 ? -1 : descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            descriptor_ = std::exchange(other.descriptor_, -1);
        }
        return *this;
    }
    ~FileDescriptor() { close(); }

    int get() const { return descriptor_; }
    bool is_open() const { return descriptor_ >= 0; }

    // Gives the descriptor up to whoever closes it from now on.
    int release() noexcept { return std::exchange(descriptor_, -1); }

    // What closing reported: a file written through this descriptor may only now report that its
    // bytes could not be stored.
    std::error_code close() noexcept {
        if (is_open() && ::close(std::exchange(descriptor_, -1)) != 0) {
            return last_error();
        }
        return {};
    }

  private:
    int descriptor_ = -1;
};

} // namespace vant::posix
