#include "harness/thread_name.hpp"

#include <pthread.h>
#include <string>

namespace vant::harness {

namespace {

// The longest prefix of at most `limit` bytes that does not split a UTF-8 sequence.
std::string_view cut_at_character(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

} // namespace

void name_current_thread(std::string_view name) {
    // Linux keeps 15 bytes and the terminating zero.
    const std::string kept(cut_at_character(name, 15));
    pthread_setname_np(pthread_self(), kept.c_str());
}

} // namespace vant::harness
