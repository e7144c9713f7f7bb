// Starts commands many times, in turns (one start of each, then again), and prints for each command
// what a start costs: the median processor time (user and system) of its starts in microseconds,
// and the largest resident set of any start in KiB, one line per command. Taking turns start by
// start lets a change of the machine's load meet every command alike; the median leaves out starts
// that another process held up. Standard output and error of the starts go to /dev/null.
//   spawn_cost <starts> <command> [:: <command>]...
//   command: [NAME=VALUE...] <program> [arguments...], the assignments set on top of ours

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Command {
    std::vector<char*> environment; // ours with the assignments in front, so that they win
    std::vector<char*> arguments;
    std::vector<long long> costs;
    long largest_resident = 0;
};

long long microseconds(const timeval& time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000 + time.tv_usec;
}

std::vector<Command> commands_of(int argc, char** argv) {
    std::vector<Command> commands(1);
    for (int i = 2; i < argc; ++i) {
        Command& command = commands.back();
        if (std::strcmp(argv[i], "::") == 0) {
            commands.emplace_back();
        } else if (command.arguments.empty() && std::strchr(argv[i], '=') != nullptr) {
            command.environment.push_back(argv[i]);
        } else {
            command.arguments.push_back(argv[i]);
        }
    }
    for (Command& command : commands) {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            command.environment.push_back(*entry);
        }
        command.environment.push_back(nullptr);
        command.arguments.push_back(nullptr);
    }
    return commands;
}

bool start_and_wait(Command& command, const posix_spawn_file_actions_t& actions) {
    pid_t child = 0;
    if (command.arguments.size() < 2 ||
        posix_spawn(&child, command.arguments[0], &actions, nullptr, command.arguments.data(),
                    command.environment.data()) != 0) {
        std::fprintf(stderr, "spawn_cost: cannot start %s\n", command.arguments[0]);
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("spawn_cost: wait failed");
        return false;
    }
    command.costs.push_back(microseconds(usage.ru_utime) + microseconds(usage.ru_stime));
    command.largest_resident = std::max(command.largest_resident, usage.ru_maxrss);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const long starts = argc > 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (starts < 1) {
        std::fprintf(stderr,
                     "usage: spawn_cost <starts> [NAME=VALUE...] <program> [arguments...] [:: ...]\n");
        return 2;
    }
    std::vector<Command> commands = commands_of(argc, argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    for (long start = 0; start < starts; ++start) {
        for (Command& command : commands) {
            if (!start_and_wait(command, actions)) {
                return 1;
            }
        }
    }
    for (Command& command : commands) {
        auto middle = command.costs.begin() + static_cast<long>(command.costs.size() / 2);
        std::nth_element(command.costs.begin(), middle, command.costs.end());
        std::printf("%lld %ld\n", *middle, command.largest_resident);
    }
    return 0;
}
