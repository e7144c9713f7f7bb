/*
 * select_tests keeps, in input order, each test that passes the name filters, the skip list and
 * the ignored mode, and counts the rest; shuffle_tests then permutes the kept list with a
 * SplitMix64 generator defined in this file.
 */
#include "harness/selection.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vant::harness {

namespace {

// False for an empty pattern list; when not exact, an empty pattern matches every name.
bool matches_any(std::string_view name, const std::vector<std::string>& patterns, bool exact) {
    return std::ranges::any_of(patterns, [&](const std::string& pattern) {
        return exact ? name == pattern : name.find(pattern) != std::string_view::npos;
    });
}

// SplitMix64: small, fully specified, so a seed means the same order everywhere (the standard
// library's distributions differ between implementations).
class SeededRandom {
  public:
    explicit SeededRandom(std::uint64_t seed)
        : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound): draws that would favour the low values are thrown away.
    std::uint64_t below(std::uint64_t bound) {
        // Equals 2^64 mod bound; for bound 3 that is 1, so only draw 0 is refused and the rest
        // split evenly among 0, 1 and 2.
        const std::uint64_t threshold = (0 - bound) % bound;
        for (;;) {
            const std::uint64_t draw = next();
            if (draw >= threshold) {
                return draw % bound;
            }
        }
    }

  private:
    std::uint64_t state_;
};

} // namespace

Selection select_tests(std::span<const TestCase* const> tests, const Options& options) {
    Selection selection;
    for (const TestCase* test : tests) {
        const bool wanted =
            options.filters.empty() || matches_any(test->name, options.filters, options.exact);
        const bool skipped = matches_any(test->name, options.skip, options.exact);
        const bool ignored_left_out = options.ignored == IgnoredTests::only && !test->ignored;
        if (!wanted || skipped || ignored_left_out) {
            ++selection.filtered_out;
            continue;
        }
        // Marked ignored only under the skip mode; any other mode that keeps an ignored test plans
        // it to run.
        selection.tests.push_back({test, test->ignored && options.ignored == IgnoredTests::skip});
    }
    return selection;
}

void shuffle_tests(std::vector<PlannedTest>& tests, std::uint64_t seed) {
    SeededRandom random(seed);
    // Fisher-Yates from the back: slot i-1 swaps with a uniform slot in [0, i), so the bound is at
    // least 2; fewer than two tests stay as they are.
    for (std::size_t i = tests.size(); i > 1; --i) {
        std::swap(tests[i - 1], tests[random.below(i)]);
    }
}

} // namespace vant::harness
