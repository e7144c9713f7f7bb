#include "tool/platform/windows/entry_handles.hpp"

#include "tool/platform/directory.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>
#include <winternl.h>

namespace vant::tool::platform {

namespace {

using windows::Handle;
using windows::same_file;

// The few NTSTATUS values told apart here (<ntstatus.h> clashes with what <windows.h> defines).
constexpr auto status_not_implemented = static_cast<NTSTATUS>(0xC0000002);
constexpr auto status_invalid_info_class = static_cast<NTSTATUS>(0xC0000003);
constexpr auto status_invalid_parameter = static_cast<NTSTATUS>(0xC000000D);
constexpr auto status_no_such_file = static_cast<NTSTATUS>(0xC000000F);
constexpr auto status_not_supported = static_cast<NTSTATUS>(0xC00000BB);
constexpr auto status_buffer_overflow = static_cast<NTSTATUS>(0x80000005);
constexpr auto status_info_length_mismatch = static_cast<NTSTATUS>(0xC0000004);
constexpr auto status_buffer_too_small = static_cast<NTSTATUS>(0xC0000023);

// A name of the system holds at most 32767 characters.
constexpr std::size_t longest_object_name = sizeof(OBJECT_NAME_INFORMATION) + 0x10000;

// FileDispositionInformationEx and its flags, newer than the headers.
constexpr auto file_disposition_information_ex = static_cast<FILE_INFORMATION_CLASS>(64);
constexpr ULONG disposition_delete = 0x1;
constexpr ULONG disposition_posix_semantics = 0x2;

// Others may rename over an entry and remove it while it is open here (see directory.hpp).
constexpr ULONG share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::error_code error_of_status(NTSTATUS status) {
    return error_of(RtlNtStatusToDosError(status));
}

Expected<Done, std::error_code> done_unless_failed(NTSTATUS status) {
    if (!NT_SUCCESS(status)) {
        return Unexpected(error_of_status(status));
    }
    return Done{};
}

// A name as the system's calls take it: counted in bytes that fit 16 bits.
Expected<UNICODE_STRING, std::error_code> counted(const std::wstring& name) {
    const auto bytes = name.size() * sizeof(wchar_t);
    if (bytes > 0xFFFE) {
        return Unexpected(std::make_error_code(std::errc::filename_too_long));
    }
    const auto length = static_cast<USHORT>(bytes);
    return UNICODE_STRING{length, length, const_cast<PWSTR>(name.c_str())};
}

// The system's own name for what the handle holds. (GetFinalPathNameByHandleW would do, but wine's
// fails on a path longer than MAX_PATH.)
Expected<std::wstring, std::error_code> object_name(HANDLE handle) {
    std::vector<std::byte> buffer(sizeof(OBJECT_NAME_INFORMATION) + MAX_PATH * sizeof(wchar_t));
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status = NtQueryObject(handle, ObjectNameInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed);
        const bool too_small = status == status_buffer_overflow || status == status_info_length_mismatch ||
                               status == status_buffer_too_small;
        if (too_small && buffer.size() < longest_object_name) {
            buffer.resize(std::min(std::max<std::size_t>(needed, buffer.size() * 2), longest_object_name));
            continue;
        }
        if (!NT_SUCCESS(status)) {
            return Unexpected(error_of_status(status));
        }
        const auto& name = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(buffer.data())->Name;
        return std::wstring(name.Buffer, name.Length / sizeof(wchar_t));
    }
}

// Whether the name leads to what the handle holds now.
Expected<Done, std::error_code> leads_to(const std::wstring& name, HANDLE handle) {
    auto text = counted(name);
    if (!text) {
        return Unexpected(text.error());
    }
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof(attributes);
    attributes.ObjectName = &*text;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    IO_STATUS_BLOCK io{};
    HANDLE opened = nullptr;
    const NTSTATUS status =
        NtOpenFile(&opened, FILE_READ_ATTRIBUTES, &attributes, &io, share_all, FILE_OPEN_REPARSE_POINT);
    const Handle named(NT_SUCCESS(status) ? opened : nullptr);
    if (!named.is_open() || !same_file(named.get(), handle)) {
        return Unexpected(std::error_code(FileProblem::moved));
    }
    return Done{};
}

// The name the system has for the handle, once it shows that the name still leads there.
Expected<std::wstring, std::error_code> name_in_place(HANDLE handle) {
    auto name = object_name(handle);
    if (!name) {
        return name;
    }
    if (auto led = leads_to(*name, handle); !led) {
        return Unexpected(led.error());
    }
    return name;
}

bool same_text_ignoring_case(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// Whether the open entry is the one `name` names in the directory now. A name that leads elsewhere
// was followed through a link: the entry's own, or one put where the directory was.
Expected<Done, std::error_code> lies_in(HANDLE directory, const std::filesystem::path& name, HANDLE entry) {
    auto expected = name_in_place(directory);
    if (!expected) {
        return Unexpected(expected.error());
    }
    const auto path = object_name(entry);
    if (!path) {
        return Unexpected(path.error());
    }
    if (!expected->ends_with(L'\\')) {
        *expected += L'\\';
    }
    *expected += name.native();
    if (!same_text_ignoring_case(*path, *expected)) {
        return Unexpected(std::error_code(FileProblem::symbolic_link));
    }
    return Done{};
}

// Whether what the handle holds is still found under the name the system has for it: wine removes
// and moves by that name.
Expected<Done, std::error_code> is_in_place(HANDLE handle) {
    if (auto named = name_in_place(handle); !named) {
        return Unexpected(named.error());
    }
    return Done{};
}

} // namespace

std::error_code error_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_DIR_NOT_EMPTY:
        return std::make_error_code(std::errc::directory_not_empty);
    default:
        return {static_cast<int>(error), std::system_category()};
    }
}

Expected<Handle, std::error_code> open_entry(HANDLE directory, const std::filesystem::path& name,
                                             const EntryOpening& opening) {
    auto text = counted(name.native());
    if (!text) {
        return Unexpected(text.error());
    }
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof(attributes);
    attributes.RootDirectory = directory;
    attributes.ObjectName = &*text;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    attributes.SecurityDescriptor = opening.security;
    IO_STATUS_BLOCK io{};
    HANDLE opened = nullptr;
    const NTSTATUS status =
        NtCreateFile(&opened, opening.access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &io, nullptr,
                     FILE_ATTRIBUTE_NORMAL, share_all, opening.disposition,
                     opening.options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    // Wine's answer for a link that leads nowhere, which it cannot open as itself.
    if (status == status_no_such_file) {
        return Unexpected(std::error_code(FileProblem::symbolic_link));
    }
    if (!NT_SUCCESS(status)) {
        return Unexpected(error_of_status(status));
    }
    Handle entry(opened);
    if (auto placed = lies_in(directory, name, entry.get()); !placed) {
        return Unexpected(placed.error());
    }
    return entry;
}

// Never FILE_OPEN_IF: wine would make the file at the end of a link that leads nowhere.
Expected<Handle, std::error_code> open_or_make_entry(HANDLE directory, const std::filesystem::path& name,
                                                     ACCESS_MASK access, ULONG make_options,
                                                     PSECURITY_DESCRIPTOR security) {
    for (int attempt = 1;; ++attempt) {
        auto made = open_entry(directory, name, {access, FILE_CREATE, make_options, security});
        if (made || made.error() != std::errc::file_exists) {
            return made;
        }
        auto there = open_entry(directory, name, {access, FILE_OPEN, 0});
        // Removed between the two: made again, a few times.
        if (there || there.error() != std::errc::no_such_file_or_directory || attempt == 3) {
            return there;
        }
    }
}

Expected<Done, std::error_code> remove_open_entry(HANDLE entry) {
    if (auto placed = is_in_place(entry); !placed) {
        return placed;
    }
    IO_STATUS_BLOCK io{};
    // As DeleteFileW does on current Windows: the name goes at once, though others may still hold the
    // file open.
    ULONG flags = disposition_delete | disposition_posix_semantics;
    NTSTATUS status = NtSetInformationFile(entry, &io, &flags, sizeof flags, file_disposition_information_ex);
    // Older systems, and wine, know only the first form: there the name goes with the last handle.
    if (status == status_not_implemented || status == status_invalid_info_class ||
        status == status_invalid_parameter || status == status_not_supported) {
        FILE_DISPOSITION_INFO disposition{TRUE};
        status =
            NtSetInformationFile(entry, &io, &disposition, sizeof disposition, FileDispositionInformation);
    }
    return done_unless_failed(status);
}

Expected<Done, std::error_code> move_open_entry(HANDLE entry, HANDLE to, const std::filesystem::path& to_name,
                                                bool replace) {
    for (const HANDLE handle : {entry, to}) {
        if (auto placed = is_in_place(handle); !placed) {
            return placed;
        }
    }
    const auto bytes = to_name.native().size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(
        std::max(sizeof(FILE_RENAME_INFO), offsetof(FILE_RENAME_INFO, FileName) + bytes));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace;
    rename->RootDirectory = to;
    rename->FileNameLength = static_cast<DWORD>(bytes);
    std::memcpy(rename->FileName, to_name.c_str(), bytes);
    IO_STATUS_BLOCK io{};
    return done_unless_failed(
        NtSetInformationFile(entry, &io, rename, static_cast<ULONG>(buffer.size()), FileRenameInformation));
}

} // namespace vant::tool::platform
