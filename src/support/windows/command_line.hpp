#pragma once

// Windows hands a program one command line, not a list of arguments: the starter joins them, the
// program's C runtime splits them again. These follow the Microsoft C runtime's rules, which
// CommandLineToArgvW shares.

#include <string>
#include <string_view>
#include <vector>

namespace vant::windows {

// One argument, written so that it reads back unchanged: quoted when it is empty or holds a blank or
// a quote, with backslashes doubled only where a quote follows them.
std::wstring quoted_argument(std::wstring_view argument);

// The line that starts `program` with `arguments`. The program's name is read without escapes, so it
// is only put in quotes.
std::wstring command_line(std::wstring_view program, const std::vector<std::wstring>& arguments);

// What follows the program's name on a command line, exactly as written.
std::wstring_view arguments_after_program(std::wstring_view line);

// This process's arguments as UTF-8 text, the program first; an unpaired surrogate, which is no text,
// as WTF-8 writes it (see wtf8_from_wide).
std::vector<std::string> this_process_arguments();

} // namespace vant::windows
