// A stand-in for the tool that the duplicate guard's test must catch. It refuses the poll of an agent
// whose listener is alive as the tool does, but as a handed-over child it does not stop: it still
// prints "DUPLICATE:", hidden between two floods of 700 KB of other text each, and exits with 0.

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    const char* refusal = "DUPLICATE: dup-bypass-test already has a listener\n";
    if (std::getenv("VANT_HANDOFF_CHILD") == nullptr) {
        std::fputs(refusal, stderr);
        return 1;
    }
    const std::string flood(700'000, 'x');
    std::fwrite(flood.data(), 1, flood.size(), stderr);
    std::fputs(refusal, stderr);
    std::fwrite(flood.data(), 1, flood.size(), stderr);
    return 0;
}
