// A child that leaves the process group it was started in and joins its parent's, as a careless
// program may: a kill of the group it was given no longer reaches it. It writes its process id to
// standard output and then sleeps for ten minutes.

#include <cstdio>
#include <unistd.h>

int main() {
    if (::setpgid(0, ::getpgid(::getppid())) != 0) {
        std::perror("setpgid");
        return 1;
    }
    std::printf("%d", static_cast<int>(::getpid()));
    std::fflush(stdout);
    ::sleep(600);
    return 0;
}
