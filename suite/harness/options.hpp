#pragma once

// The harness's command line and environment switches, read into one value. Command-line settings
// win over the environment; an environment switch is read only where the command line is silent.

#include "harness/test_case.hpp"
#include "support/expected.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vant::harness {

enum class Format { pretty, terse, json, junit };
enum class ColorChoice { automatic, always, never };
// Which of the tests marked ignored run: none of them, only they, or they as well as the rest.
enum class IgnoredTests { skip, only, include };

struct TimeThresholds {
    std::chrono::milliseconds warn;
    std::chrono::milliseconds critical;
};

struct TimeLimits {
    TimeThresholds unit{std::chrono::milliseconds(50), std::chrono::milliseconds(100)};
    TimeThresholds integration{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};
    TimeThresholds documentation{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};

    const TimeThresholds& for_kind(TestKind kind) const;
};

struct Options {
    std::vector<std::string> filters;
    bool exact = false;
    std::vector<std::string> skip;
    bool list = false;
    IgnoredTests ignored = IgnoredTests::skip;
    std::optional<std::size_t> test_threads;
    bool nocapture = false;
    bool show_output = false;
    Format format = Format::pretty;
    ColorChoice color = ColorChoice::automatic;
    bool shuffle = false;
    std::optional<std::uint64_t> shuffle_seed;
    std::optional<TimeLimits> report_time;
    bool quiet = false;
    bool help = false;
};

// Looks up an environment variable; nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The switches' common prefix.
inline constexpr std::string_view environment_prefix = "SUITE_TEST_";

// Reads the arguments that follow the program name. A malformed line yields the message to show.
Expected<Options, std::string> parse_options(std::span<const std::string> arguments,
                                             const Environment& environment);

std::string usage(std::string_view program);

} // namespace vant::harness
