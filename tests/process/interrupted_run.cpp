// A run for the interrupt test to cut short: it holds a temporary directory per child and children
// that never end on their own. Each child reports its process id to the place given as the first
// argument (a FIFO on POSIX, a mailslot on Windows) once it runs; the second argument is how many
// children to start.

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

Command endless_child(const std::string& started) {
#ifdef _WIN32
    return Command(vant::testing_support::build_path(VANT_TEST_CHILD))
        .args({"pid-to", started, "sleep", "600000"});
#else
    return Command("/bin/sh").args({"-c", R"(echo $$ > "$1"; exec sleep 600)", "sh", started});
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace vant::process;
    clean_up_on_interrupt(101);
    if (argc != 3) {
        return 2;
    }
    const std::string started = argv[1];
    std::vector<std::thread> runs;
    for (int i = 0; i < std::stoi(argv[2]); ++i) {
        runs.emplace_back([&started] {
            const auto directory = TempDir::create();
            (void)run(endless_child(started));
        });
    }
    for (std::thread& run : runs) {
        run.join();
    }
    return unless_interrupted(0);
}
