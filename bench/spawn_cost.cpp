// Starts a program many times, one run after the other, and prints what its runs cost together:
// the processor time (user and system) per run, in microseconds, and the largest resident set of
// any run, in KiB. Standard output and error of the runs go to /dev/null.
//   spawn_cost <runs> <program> [arguments...]

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

long long microseconds(const timeval& time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000 + time.tv_usec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: spawn_cost <runs> <program> [arguments...]\n");
        return 2;
    }
    const long runs = std::strtol(argv[1], nullptr, 10);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    long long cpu = 0;
    long largest_resident = 0;
    for (long run = 0; run < runs; ++run) {
        pid_t child = 0;
        if (posix_spawn(&child, argv[2], &actions, nullptr, argv + 2, environ) != 0) {
            std::perror("spawn_cost: cannot start the program");
            return 1;
        }
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) != child) {
            std::perror("spawn_cost: wait failed");
            return 1;
        }
        cpu += microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
        largest_resident = usage.ru_maxrss > largest_resident ? usage.ru_maxrss : largest_resident;
    }
    std::printf("%.1f %ld\n", static_cast<double>(cpu) / static_cast<double>(runs), largest_resident);
    return 0;
}
