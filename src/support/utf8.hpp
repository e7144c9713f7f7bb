#pragma once

// Text from bytes that need not be valid UTF-8: what a child wrote, what a path holds. Every invalid
// sequence becomes one U+FFFD per maximal subpart, the replacement the Unicode standard recommends,
// and everything valid is kept byte for byte.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vant::utf8 {

std::string decode_lossy(std::string_view bytes);

// Text that shows on one line of a terminal whatever the bytes hold, for a word or a name that came
// from outside and is quoted in a message: invalid sequences become U+FFFD as above, and control
// characters, the line and paragraph separators and the bidirectional controls are escaped ("\n",
// "\t", "\x1b", "\u202e"), so that nothing can end the line, forge another one, reorder the rest of
// it or steer the terminal.
std::string printable(std::string_view bytes);

// A path as printable text, for a message.
std::string printable_path(const std::filesystem::path& path);

// Whether the bytes are UTF-8 text as they stand, with nothing to replace.
bool is_valid(std::string_view bytes);

// The same for UTF-16 code units, where only an unpaired surrogate is invalid; paths are UTF-16 on
// Windows.
std::string decode_utf16_lossy(std::u16string_view units);

// A path's native form as text, with the same replacement.
std::string path_text(const std::filesystem::path& path);

// The path that a UTF-8 text names, or nothing when no path can: the text holds a NUL, which would
// end it early for the operating system, or is no valid UTF-8. The text is read as UTF-8 on every
// platform, where Windows would read a plain string in its ANSI code page, byte by byte.
std::optional<std::filesystem::path> path_from_text(std::string_view text);

} // namespace vant::utf8
