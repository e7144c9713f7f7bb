/*
 * Three factories build an Error from its kind and message. They differ only in the rendered text
 * the tool prints.
 */
#include "cli/parser/error.hpp"

namespace vant::cli::parser {

Error Error::make(ErrorKind kind, std::string message) {
    auto rendered = fmt::format("error: {}\n", message);
    return Error(kind, std::move(message), std::move(rendered));
}

Error Error::request(ErrorKind kind, std::string text) {
    // A newline is added only when the text lacks one.
    auto rendered = text.ends_with('\n') ? text : text + '\n';
    return Error(kind, std::move(text), std::move(rendered));
}

Error Error::with_usage(ErrorKind kind, std::string message, std::string_view usage) {
    auto rendered = fmt::format("error: {}\n\n{}\nFor more information, run with --help.\n", message, usage);
    return Error(kind, std::move(message), std::move(rendered));
}

} // namespace vant::cli::parser
