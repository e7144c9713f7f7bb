#pragma once

// Text crosses into Win32 as UTF-16 and comes back as UTF-8; inside, everything is UTF-8.

#include <string>
#include <string_view>

namespace vant::windows {

// Each invalid UTF-8 sequence becomes U+FFFD.
std::wstring wide_from_utf8(std::string_view text);

// Each unpaired surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view text);

// The same, except that an unpaired surrogate keeps a three-byte form of its own (as WTF-8 writes
// it), which no UTF-8 reader takes for text: where text is required it is refused, as bytes that are
// not UTF-8 are on POSIX, rather than taken in changed.
std::string wtf8_from_wide(std::wstring_view text);

} // namespace vant::windows
