#pragma once

// Text crosses into Win32 as UTF-16 and comes back as UTF-8; inside, everything is UTF-8.

#include <string>
#include <string_view>

namespace vant::windows {

// Each invalid UTF-8 sequence becomes U+FFFD.
std::wstring wide_from_utf8(std::string_view text);

// Each unpaired surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view text);

} // namespace vant::windows
