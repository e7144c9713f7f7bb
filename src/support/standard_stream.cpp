/*
 * An ostream whose buffer hands each piece of text straight to console::write on its FILE*, so
 * text written with operator<< takes the same path as a direct write.
 */
#include "support/console.hpp"

namespace vant::console {

StandardStream::StandardStream(std::FILE* stream)
    : std::ostream(nullptr)
    , buffer_(stream) {
    rdbuf(&buffer_);
}

std::streamsize StandardStream::Buffer::xsputn(const char* text, std::streamsize count) {
    // All or nothing: returning 0 on failure makes the stream set badbit.
    return console::write(stream_, {text, static_cast<std::size_t>(count)}) ? count : 0;
}

StandardStream::Buffer::int_type StandardStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return console::write(stream_, {&byte, 1}) ? c : traits_type::eof();
}

int StandardStream::Buffer::sync() {
    return std::fflush(stream_) == 0 ? 0 : -1;
}

} // namespace vant::console
