#include "vant_tests.hpp"

#include <cstddef>

int main(int argc, char* argv[]) {
    // Hands the arguments on as a span; the suite's result is the exit status.
    return vant::suite::suite_main({argv, static_cast<std::size_t>(argc)});
}
