// `parse_cli` (the walk over the words against the constant definition, then reading into `Cli`)
// side by side with plain CLI11 building and matching the same definition, the way a parse ran
// when CLI11 held a copy of the definition. A fault and a help request also time their layout.
// Run a Release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target cli_parse_benchmark && build-release/bench/cli_parse_benchmark

#include "bare_cli11.hpp"
#include "cli/parse_cli.hpp"

#include <benchmark/benchmark.h>

namespace {

const std::vector<std::string> poll{"vant", "poll",         "zephro", "--psyche", "--pulse-interval",
                                    "2",    "--session-id", "abc"};
const std::vector<std::string> psyche_wrapper{"vant", "_psyche-wrapper", "zephro", "480",
                                              "30",   "zephro-session",  "1"};
const std::vector<std::string> amend_signoff{"vant", "live", "amend-signoff", "zephro", "wake", "up", "now"};
const std::vector<std::string> conflict{"vant", "list", "--all", "--offline"};
const std::vector<std::string> help{"vant", "--help"};

void parse_cli(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        auto cli = vant::cli::parse_cli(argv);
        if (!cli) {
            state.SkipWithError(cli.error().message().c_str());
            break;
        }
        benchmark::DoNotOptimize(cli);
    }
}

void bare_cli11(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        const bool parsed = vant::bench::parse_with_bare_cli11(argv);
        if (!parsed) {
            state.SkipWithError("plain CLI11 rejected the argument vector");
            break;
        }
        benchmark::DoNotOptimize(parsed);
    }
}

// A vector that the parse rejects, or answers with help: the error or help text included.
void parse_cli_rejected(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        auto cli = vant::cli::parse_cli(argv);
        if (cli) {
            state.SkipWithError("the argument vector was accepted");
            break;
        }
        benchmark::DoNotOptimize(cli);
    }
}

} // namespace

BENCHMARK_CAPTURE(parse_cli, poll, poll);
BENCHMARK_CAPTURE(bare_cli11, poll, poll);
BENCHMARK_CAPTURE(parse_cli, psyche_wrapper, psyche_wrapper);
BENCHMARK_CAPTURE(bare_cli11, psyche_wrapper, psyche_wrapper);
BENCHMARK_CAPTURE(parse_cli, amend_signoff, amend_signoff);
BENCHMARK_CAPTURE(bare_cli11, amend_signoff, amend_signoff);
BENCHMARK_CAPTURE(parse_cli_rejected, conflict, conflict);
BENCHMARK_CAPTURE(parse_cli_rejected, help, help);
