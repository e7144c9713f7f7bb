// A run for the interrupt test to cut short: it holds a temporary directory per child and children
// that never end on their own. Each child reports the id of the process that runs on to the place
// given as the first argument (a FIFO on POSIX, a mailslot on Windows) once it runs; the second
// argument is how many children to start.

#include "process/interrupt.hpp"
#include "process/run.hpp"
#include "process/temp_dir.hpp"

#ifdef _WIN32
#include "common/build_path.hpp"
#endif

#include <string>
#include <thread>
#include <vector>

namespace {

using vant::process::Command;

// The children, by turns: one that stays in what it was started in, one that leaves its process group
// (POSIX has groups a child can leave), and one that ends at once and leaves a grandchild behind that
// holds its output, on POSIX in a session of its own.
std::vector<Command> endless_children(const std::string& started) {
#ifdef _WIN32
    const Command child(vant::testing_support::build_path(VANT_TEST_CHILD));
    return {
        Command(child).args({"pid-to", started, "sleep", "600000"}),
        Command(child).args({"spawn", "pid-to", started, "sleep", "600000"}),
    };
#else
    const auto shell = [&](const char* script) {
        return Command("/bin/sh").args({"-c", script, "sh", started, GROUP_LEAVER_PATH});
    };
    return {
        shell(R"(echo $$ > "$1"; exec sleep 600)"),
        shell(R"(echo $$ > "$1"; exec "$2")"),
        shell(R"(setsid sh -c 'echo $$ > "$1"; exec sleep 600' sh "$1" &)"),
    };
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace vant::process;
    clean_up_on_interrupt(101);
    if (argc != 3) {
        return 2;
    }
    const std::vector<Command> children = endless_children(argv[1]);
    std::vector<std::thread> runs;
    for (int i = 0; i < std::stoi(argv[2]); ++i) {
        runs.emplace_back([&child = children[static_cast<std::size_t>(i) % children.size()]] {
            const auto directory = TempDir::create();
            (void)run(child);
        });
    }
    for (std::thread& run : runs) {
        run.join();
    }
    return unless_interrupted(0);
}
