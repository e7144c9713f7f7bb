#pragma once

// JSON text that other programs wrote, read into a value within bounds: however deep or wide the
// text, reading neither recurses nor takes time that grows faster than the text.

#include "support/expected.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace vant {

struct JsonBounds {
    // Containers inside containers. Writing, copying and comparing a value recurse once per level.
    std::size_t max_depth = 64;
    // Members of one object. Each insertion into an ordered object scans the members before it.
    std::size_t max_members = 1024;
};

// One step from a container to a value in it: the key of an object's member or an array's index.
using JsonStep = std::variant<std::string_view, std::size_t>;

// Whether to keep the value one step below a kept container `depth` steps below the top. A value
// left out is still read, so that the text must be JSON as a whole, but nothing of it is kept, and
// the bounds do not apply to it.
using JsonSelection = bool (*)(std::size_t depth, const JsonStep& step);

// The value of the text, or why it cannot be read: not JSON, or beyond the bounds where kept.
Expected<nlohmann::ordered_json, std::string> read_json(std::string_view text, JsonBounds bounds = {},
                                                        JsonSelection keep = nullptr);

} // namespace vant
