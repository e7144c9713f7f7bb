#pragma once

// A defect of the program itself (a definition that contradicts itself, a reader asking for an id
// the definition does not have) is not an error value: it stops the program with a message naming
// what is wrong, so that it is fixed rather than handled.

#include <fmt/format.h>

#include <string_view>

namespace vant::cli::parser {

[[noreturn]] void stop_on_defect(std::string_view message);

template <class... Args>
[[noreturn]] void defect(fmt::format_string<Args...> message, Args&&... args) {
    stop_on_defect(fmt::format(message, std::forward<Args>(args)...));
}

} // namespace vant::cli::parser
