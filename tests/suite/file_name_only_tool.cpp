// A stand-in for the tool whose handoff message names the executable it hands over to by its file name
// alone: "HANDOFF: trampoline -> vant.exe" on Windows, "HANDOFF: trampoline -> vant" on Linux.

#include <cstdio>
#include <filesystem>
#include <string>

int main(int, char* argv[]) {
    const std::string file_name = std::filesystem::path(argv[0]).filename().string();
    std::fprintf(stderr, "HANDOFF: trampoline -> %s\n", file_name.c_str());
    return 0;
}
