#pragma once

// The entries of a directory held open, reached through its handle (see directory.hpp): each is
// opened relative to the directory's handle, as itself (a link is not followed), and is given out only
// once the name the system has for it shows that it lies in that directory, under that name.
//
// The check is what counts under wine: there a link is always followed, and a handle keeps the name
// it was opened under, resolved through links then, by which wine later removes or renames. A
// directory moved away keeps its old name, so what is opened in it afterwards is named (and would
// be removed) under whatever now stands at the old place.

#include "support/expected.hpp"
#include "support/windows/handle.hpp"

#include <windows.h>
#include <filesystem>
#include <system_error>

namespace vant::tool::platform {

// The errors the tool tells apart, in the system's portable terms; every other stays Win32's own.
std::error_code error_of(DWORD error);

struct EntryOpening {
    ACCESS_MASK access;
    ULONG disposition; // FILE_OPEN, or FILE_CREATE for an entry this call makes
    ULONG options;     // FILE_DIRECTORY_FILE or FILE_NON_DIRECTORY_FILE where it matters
    PSECURITY_DESCRIPTOR security = nullptr; // for an entry this call makes; none: its directory's
};

Expected<windows::Handle, std::error_code> open_entry(HANDLE directory, const std::filesystem::path& name,
                                                      const EntryOpening& opening);

// The entry, made where there is none (`make_options` and `security` say what is made), else the one
// already there.
Expected<windows::Handle, std::error_code> open_or_make_entry(HANDLE directory,
                                                              const std::filesystem::path& name,
                                                              ACCESS_MASK access, ULONG make_options,
                                                              PSECURITY_DESCRIPTOR security = nullptr);

// Removes the entry open on the handle (opened with DELETE access), once it is still found under its
// name.
Expected<Done, std::error_code> remove_open_entry(HANDLE entry);

// Moves the entry open on the handle (opened with DELETE access) to `to_name` in `to`, once both are
// still found under their names.
Expected<Done, std::error_code> move_open_entry(HANDLE entry, HANDLE to, const std::filesystem::path& to_name,
                                                bool replace);

} // namespace vant::tool::platform
