#pragma once

#include "support/expected.hpp"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace vant::process::posix {

inline std::error_code last_error() {
    return {errno, std::generic_category()};
}

// A file descriptor of our own, closed when dropped.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor)
        : descriptor_(descriptor) {}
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

    void close() noexcept {
        if (is_open()) {
            ::close(std::exchange(descriptor_, -1));
        }
    }

  private:
    int descriptor_ = -1;
};

struct Pipe {
    FileDescriptor read_end;
    FileDescriptor write_end;
};

// Close-on-exec from the start: a child that another thread starts meanwhile must not inherit an
// end, or it would hold the pipe open and this run's reader would never see the end of it.
inline Expected<Pipe, std::error_code> open_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return Unexpected(last_error());
    }
    return Pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

} // namespace vant::process::posix
