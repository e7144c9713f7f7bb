#pragma once

#include "support/expected.hpp"
#include "support/posix/handle.hpp"

#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace vant::process::posix {

struct Pipe {
    vant::posix::FileDescriptor read_end;
    vant::posix::FileDescriptor write_end;
};

// Close-on-exec from the start: a child that another thread starts meanwhile must not inherit an
// end, or it would hold the pipe open and this run's reader would never see the end of it.
inline Expected<Pipe, std::error_code> open_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return Unexpected(vant::posix::last_error());
    }
    return Pipe{vant::posix::FileDescriptor(ends[0]), vant::posix::FileDescriptor(ends[1])};
}

} // namespace vant::process::posix
