/*
 * Turns the harness's arguments and environment into one Options value in two passes over a
 * CommandLine scratch value. read_command_line walks the arguments, looking names up in the flag
 * and valued tables, whose entries each set one field; read_environment then fills only what the
 * command line left open, and parse_options settles the defaults that depend on both. The number
 * parsers shared by both passes put the option or variable name into their messages, so an error
 * says where the bad text came from. Any failure ends parsing with a message and no Options.
 */
#include "harness/options.hpp"

#include "harness/status_file.hpp"
#include "support/decimal.hpp"

#include <fmt/format.h>

#include <limits>
#include <utility>

namespace vant::harness {

namespace {

using Problem = Unexpected<std::string>;

// Rejects 0 and anything above what size_t holds, which on a 32-bit build is less than the uint64
// the text is read as; source names the option or variable in the message.
Expected<std::size_t, std::string> thread_count(std::string_view source, std::string_view text) {
    const std::optional<std::uint64_t> count = decimal_number<std::uint64_t>(text);
    if (!count || *count == 0 || *count > std::numeric_limits<std::size_t>::max()) {
        return Problem(fmt::format("{} must be a number greater than 0, not '{}'", source, text));
    }
    return static_cast<std::size_t>(*count);
}

// Any value decimal_number reads into a uint64 is a valid seed, 0 included.
Expected<std::uint64_t, std::string> shuffle_seed(std::string_view source, std::string_view text) {
    const std::optional<std::uint64_t> seed = decimal_number<std::uint64_t>(text);
    if (!seed) {
        return Problem(fmt::format("{} must be a number, not '{}'", source, text));
    }
    return *seed;
}

// "warn_ms,critical_ms", the warning no later than the critical mark.
Expected<TimeThresholds, std::string> time_thresholds(std::string_view source, std::string_view text) {
    // Example: "50,100" gives warn 50 and critical 100. Without a comma, substr(0, npos) takes the
    // whole text as warn but critical stays empty, so the text is refused; "100,50" fails the
    // order check.
    const std::size_t comma = text.find(',');
    const std::optional<std::uint64_t> warn = decimal_number<std::uint64_t>(text.substr(0, comma));
    const std::optional<std::uint64_t> critical = comma == std::string_view::npos
                                                      ? std::nullopt
                                                      : decimal_number<std::uint64_t>(text.substr(comma + 1));
    // Critical is capped at the largest count milliseconds can hold, so the conversion below
    // cannot overflow; warn is at most critical and needs no cap of its own.
    constexpr auto longest =
        static_cast<std::uint64_t>(std::numeric_limits<std::chrono::milliseconds::rep>::max());
    if (!warn || !critical || *warn > *critical || *critical > longest) {
        return Problem(fmt::format("{} must be WARN_MS,CRITICAL_MS with WARN_MS <= CRITICAL_MS, not '{}'",
                                   source, text));
    }
    return TimeThresholds{std::chrono::milliseconds(*warn), std::chrono::milliseconds(*critical)};
}

// What the command line said, before the environment fills in what it left open.
struct CommandLine {
    Options options;
    // Left empty when --format is absent, so parse_options can default to terse under --quiet.
    std::optional<Format> format;
    // Only a switch here; read_environment turns it into TimeLimits with their thresholds.
    bool report_time = false;
    // Kept as two flags so their combination can be refused after the whole line is read.
    bool ignored = false;
    bool include_ignored = false;
};

using SetFlag = void (*)(CommandLine&);
using SetValue = Expected<Done, std::string> (*)(CommandLine&, std::string_view);

// Options that take no value; each entry sets one field. Lookup is by exact name, so -q and
// --quiet are separate entries.
constexpr std::pair<std::string_view, SetFlag> flags[] = {
    {"--exact", [](CommandLine& line) { line.options.exact = true; }},
    {"--list", [](CommandLine& line) { line.options.list = true; }},
    {"--ignored", [](CommandLine& line) { line.ignored = true; }},
    {"--include-ignored", [](CommandLine& line) { line.include_ignored = true; }},
    {"--nocapture", [](CommandLine& line) { line.options.nocapture = true; }},
    {"--show-output", [](CommandLine& line) { line.options.show_output = true; }},
    {"--shuffle", [](CommandLine& line) { line.options.shuffle = true; }},
    {"--report-time", [](CommandLine& line) { line.report_time = true; }},
    {"--quiet", [](CommandLine& line) { line.options.quiet = true; }},
    {"-q", [](CommandLine& line) { line.options.quiet = true; }},
    {"--help", [](CommandLine& line) { line.options.help = true; }},
    {"-h", [](CommandLine& line) { line.options.help = true; }},
};

// Options that take a value, given as --name=value or as the next argument; each setter may refuse
// the value with a message.
constexpr std::pair<std::string_view, SetValue> valued[] = {
    {"--skip",
     [](CommandLine& line, std::string_view value) -> Expected<Done, std::string> {
         // Repeatable: every --skip adds one more filter.
         line.options.skip.emplace_back(value);
         return Done{};
     }},
    {"--test-threads",
     [](CommandLine& line, std::string_view value) -> Expected<Done, std::string> {
         auto count = thread_count("--test-threads", value);
         if (!count) {
             return Problem(std::move(count).error());
         }
         // A repeated --test-threads keeps the last valid count.
         line.options.test_threads = *count;
         return Done{};
     }},
    {"--format",
     [](CommandLine& line, std::string_view value) -> Expected<Done, std::string> {
         if (value == "pretty") {
             line.format = Format::pretty;
         } else if (value == "terse") {
             line.format = Format::terse;
         } else if (value == "json") {
             line.format = Format::json;
         } else if (value == "junit") {
             line.format = Format::junit;
         } else {
             return Problem(fmt::format("--format must be pretty, terse, json or junit, not '{}'", value));
         }
         return Done{};
     }},
    {"--color",
     [](CommandLine& line, std::string_view value) -> Expected<Done, std::string> {
         if (value == "auto") {
             line.options.color = ColorChoice::automatic;
         } else if (value == "always") {
             line.options.color = ColorChoice::always;
         } else if (value == "never") {
             line.options.color = ColorChoice::never;
         } else {
             return Problem(fmt::format("--color must be auto, always or never, not '{}'", value));
         }
         return Done{};
     }},
    {"--shuffle-seed",
     [](CommandLine& line, std::string_view value) -> Expected<Done, std::string> {
         auto seed = shuffle_seed("--shuffle-seed", value);
         if (!seed) {
             return Problem(std::move(seed).error());
         }
         line.options.shuffle_seed = *seed;
         return Done{};
     }},
};

// Linear search over a small table; returns a pointer to the entry with exactly that name, or null
// when there is none.
template <class Table>
auto find_option(const Table& table, std::string_view name) -> decltype(&table[0]) {
    for (const auto& entry : table) {
        if (entry.first == name) {
            return &entry;
        }
    }
    return nullptr;
}

Expected<Done, std::string> read_command_line(std::span<const std::string> arguments, CommandLine& line) {
    // Once set by --, every later argument is a filter, even one beginning with -.
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone - and any argument not starting with - is a filter, e.g. "parse" or "-".
        if (options_ended || argument.size() < 2 || argument.front() != '-') {
            line.options.filters.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        // Only long options split at =: "--format=json" gives name --format and value json, while
        // "-q=1" keeps its whole text as the name and is refused as unrecognized.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
        const std::string_view name = argument.substr(0, equals);
        if (const auto* flag = find_option(flags, name)) {
            if (equals != std::string_view::npos) {
                return Problem(fmt::format("option '{}' takes no value", name));
            }
            flag->second(line);
        } else if (const auto* option = find_option(valued, name)) {
            std::string_view value;
            if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken as the value even when it begins with -, so "--skip
                // --list" skips tests whose names contain --list.
                value = arguments[++i];
            } else {
                return Problem(fmt::format("option '{}' needs a value", name));
            }
            // The first refused value ends parsing; later arguments are not read.
            if (auto set = option->second(line, value); !set) {
                return set;
            }
        } else {
            return Problem(fmt::format("unrecognized option '{}'", argument));
        }
    }
    // Checked after the loop, so the two flags conflict in either order.
    if (line.ignored && line.include_ignored) {
        return Problem(std::string("--ignored and --include-ignored cannot be used together"));
    }
    return Done{};
}

// An on/off switch is on when set to anything but "0".
bool switched_on(const Environment& environment, const std::string& name) {
    // An empty value also counts as on; only an unset variable or exactly "0" is off.
    const std::optional<std::string> value = environment(name);
    return value && *value != "0";
}

Expected<Done, std::string> read_environment(const Environment& environment, CommandLine& line) {
    const auto variable = [](std::string_view suffix) {
        return fmt::format("{}{}", environment_prefix, suffix);
    };
    Options& options = line.options;
    // A command-line count wins; the variable is then neither read nor checked.
    if (!options.test_threads) {
        const std::string name = variable("THREADS");
        if (const std::optional<std::string> value = environment(name)) {
            auto count = thread_count(name, *value);
            if (!count) {
                return Problem(std::move(count).error());
            }
            options.test_threads = *count;
        }
    }
    // OR only: the environment can turn a switch on but never off one set on the command line.
    options.nocapture = options.nocapture || switched_on(environment, variable("NOCAPTURE"));
    options.shuffle = options.shuffle || switched_on(environment, variable("SHUFFLE"));
    if (!options.shuffle_seed) {
        const std::string name = variable("SHUFFLE_SEED");
        if (const std::optional<std::string> value = environment(name)) {
            auto seed = shuffle_seed(name, *value);
            if (!seed) {
                return Problem(std::move(seed).error());
            }
            options.shuffle_seed = *seed;
        }
    }
    // Thresholds are read only under --report-time; each variable set replaces its kind's
    // defaults, e.g. SUITE_TEST_TIME_UNIT=20,40 for unit tests, and one malformed variable fails
    // the whole parse.
    if (line.report_time) {
        TimeLimits limits;
        for (auto [suffix, thresholds] :
             {std::pair{"TIME_UNIT", &limits.unit}, std::pair{"TIME_INTEGRATION", &limits.integration},
              std::pair{"TIME_DOCTEST", &limits.documentation}}) {
            const std::string name = variable(suffix);
            if (const std::optional<std::string> value = environment(name)) {
                auto read = time_thresholds(name, *value);
                if (!read) {
                    return Problem(std::move(read).error());
                }
                *thresholds = *read;
            }
        }
        options.report_time = limits;
    }
    return Done{};
}

} // namespace

// Integration is chosen by falling out of the switch, so any value not named above also gets the
// integration thresholds.
const TimeThresholds& TimeLimits::for_kind(TestKind kind) const {
    switch (kind) {
    case TestKind::unit:
        return unit;
    case TestKind::documentation:
        return documentation;
    case TestKind::integration:
        break;
    }
    return integration;
}

Expected<Options, std::string> parse_options(std::span<const std::string> arguments,
                                             const Environment& environment) {
    CommandLine line;
    // The command line is read first so that read_environment can see what it left open.
    if (auto read = read_command_line(arguments, line); !read) {
        return Problem(std::move(read).error());
    }
    if (auto read = read_environment(environment, line); !read) {
        return Problem(std::move(read).error());
    }
    Options& options = line.options;
    // An explicit --format wins; otherwise --quiet picks terse.
    options.format = line.format.value_or(options.quiet ? Format::terse : Format::pretty);
    // --ignored picks only, --include-ignored picks include; both together were refused earlier.
    options.ignored = line.ignored           ? IgnoredTests::only
                      : line.include_ignored ? IgnoredTests::include
                                             : IgnoredTests::skip;
    // A seed from either source implies shuffling, settled after the environment has been read.
    options.shuffle = options.shuffle || options.shuffle_seed.has_value();
    return std::move(options);
}

// {0} is the program name, {1} the variable prefix and {2} the status file's variable; the default
// thresholds in the text must be kept in line with TimeLimits by hand.
std::string usage(std::string_view program) {
    return fmt::format(
        R"(Usage: {0} [OPTIONS] [FILTERS...]

Runs the tests whose names contain any of the FILTERS, or every test when no filter is given.

Options:
        --exact           match FILTERS and --skip values against whole test names only
        --skip FILTER     leave out tests whose names contain FILTER (repeatable)
        --list            list the selected tests instead of running them
        --ignored         run only the tests marked ignored
        --include-ignored run the tests marked ignored as well as the others
        --test-threads N  run at most N tests at once (N > 0; default: one per processor)
        --nocapture       let tests print directly instead of capturing their output
        --show-output     show the captured output of passing tests too
        --format FORMAT   report as pretty, terse, json or junit (default: pretty); junit writes one
                          JUnit XML document when the run ends
        --color WHEN      colour the report: auto, always or never (default: auto)
        --shuffle         run the tests in a random order; the seed is shown
        --shuffle-seed N  run the tests in the random order of seed N (implies --shuffle)
        --report-time     show how long each test took, marked against its kind's thresholds
    -q, --quiet           one character per test (as --format terse when no format is given)
    -h, --help            show this help

Environment, read where the command line is silent:
    {1}THREADS=N                 as --test-threads N
    {1}NOCAPTURE=1               as --nocapture (any value but 0)
    {1}SHUFFLE=1                 as --shuffle (any value but 0)
    {1}SHUFFLE_SEED=N            as --shuffle-seed N
    {1}TIME_UNIT=WARN,CRIT       --report-time thresholds in milliseconds for unit tests (50,100)
    {1}TIME_INTEGRATION=WARN,CRIT  the same for integration tests (500,1000)
    {1}TIME_DOCTEST=WARN,CRIT    the same for documentation tests (500,1000)

Exit status: 0 when every test that ran passed, or after listing; 101 when a test failed, the command
line was malformed or the report could not be written. A runner that cannot trust the exit status (under
wine a program ended from outside exits with 0) names a file in {2}: the status is written
there, with a line end, once the report is complete.
)",
        program, environment_prefix, status_file_variable);
}

} // namespace vant::harness
