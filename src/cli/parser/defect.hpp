#pragma once

// A defect of the program itself (a reader asking for an id the definition does not have, or for
// another type than its own) is not an error value: it stops the program with a message naming what
// is wrong, so that it is fixed rather than handled. A definition that contradicts itself does not
// even build (see definition_check.hpp).

#include <fmt/format.h>

#include <string_view>

namespace vant::cli::parser {

[[noreturn]] void stop_on_defect(std::string_view message);

template <class... Args>
[[noreturn]] void defect(fmt::format_string<Args...> message, Args&&... args) {
    stop_on_defect(fmt::format(message, std::forward<Args>(args)...));
}

} // namespace vant::cli::parser
