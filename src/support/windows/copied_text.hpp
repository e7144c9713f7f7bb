#pragma once

// Text that a Win32 call copies into a buffer of ours, for calls that copy as much as fits and tell a
// cut only by filling the whole buffer (GetModuleFileNameW): the buffer grows until the text fits.

#include <windows.h>
#include <functional>
#include <optional>
#include <string>

namespace vant::windows {

// `copy(buffer, size)` copies the text and returns its length, `size` when the text was cut, or 0 on
// failure. The buffer grows up to `longest` characters, the terminating zero counted; nothing when the
// call fails or the text does not fit even then.
std::optional<std::wstring> whole_copied_text(const std::function<DWORD(wchar_t*, DWORD)>& copy,
                                              DWORD longest);

} // namespace vant::windows
