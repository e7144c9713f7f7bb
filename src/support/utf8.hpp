#pragma once

// Text from bytes that need not be valid UTF-8: what a child wrote, what a path holds. Every invalid
// sequence becomes one U+FFFD per maximal subpart, the replacement the Unicode standard recommends,
// and everything valid is kept byte for byte.

#include <filesystem>
#include <string>
#include <string_view>

namespace vant::utf8 {

std::string decode_lossy(std::string_view bytes);

// The same for UTF-16 code units, where only an unpaired surrogate is invalid; paths are UTF-16 on
// Windows.
std::string decode_utf16_lossy(std::u16string_view units);

// A path's native form as text, with the same replacement.
std::string path_text(const std::filesystem::path& path);

// The path that UTF-8 text names. Narrow native paths take the bytes as they are; wide ones (Windows)
// take the text converted, each invalid sequence as U+FFFD, where a plain std::string would be read
// in the ANSI code page, byte by byte.
std::filesystem::path path_from_utf8(std::string_view text);

} // namespace vant::utf8
