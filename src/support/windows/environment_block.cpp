/*
 * Builds a child's environment block: the inherited block is copied into strings, names being
 * removed or changed are dropped, the changes are appended, and the entries are sorted by name
 * ignoring case and joined with zeros.
 */
#include "support/windows/environment_block.hpp"

#include "support/windows/wide_text.hpp"

#include <windows.h>
#include <algorithm>
#include <string_view>
#include <vector>

namespace vant::windows {

namespace {

// A leading '=' belongs to the name: Windows keeps each drive's current directory as "=C:=C:\x".
std::wstring_view name_of(std::wstring_view entry) {
    // Searching from position 1 keeps a leading '=' in the name: "=C:=C:\x" gives "=C:". An entry
    // without a later '=' is all name.
    return entry.substr(0, entry.find(L'=', 1));
}

int compare_names(std::wstring_view first, std::wstring_view second) {
    // An ordinal comparison with case ignored (TRUE), so no locale rules take part.
    return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE);
}

std::vector<std::wstring> inherited_entries() {
    std::vector<std::wstring> entries;
    wchar_t* const block = GetEnvironmentStringsW();
    if (block == nullptr) {
        return entries;
    }
    // The block holds zero-ended entries and one extra zero after the last; each step jumps past
    // the string just copied and its zero.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += entries.back().size() + 1) {
        entries.emplace_back(entry);
    }
    FreeEnvironmentStringsW(block);
    return entries;
}

} // namespace

std::wstring environment_block(const EnvironmentChanges& changes, std::span<const std::string> removed) {
    std::vector<std::wstring> entries = inherited_entries();
    const auto remove = [&](const std::wstring& name) {
        std::erase_if(entries, [&](const std::wstring& entry) {
            return compare_names(name_of(entry), name) == CSTR_EQUAL;
        });
    };
    for (const std::string& name : removed) {
        remove(wide_from_utf8(name));
    }
    for (const auto& [name, value] : changes) {
        const std::wstring wide_name = wide_from_utf8(name);
        // Removing first keeps each name once, so a change replaces an inherited entry or an
        // earlier change of the same name.
        remove(wide_name);
        entries.push_back(wide_name + L"=" + wide_from_utf8(value));
    }
    std::ranges::stable_sort(entries, [](const std::wstring& first, const std::wstring& second) {
        return compare_names(name_of(first), name_of(second)) == CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const std::wstring& entry : entries) {
        block.append(entry);
        block.push_back(L'\0');
    }
    // An empty block still needs its two zeros.
    block.append(entries.empty() ? 2 : 1, L'\0');
    return block;
}

} // namespace vant::windows
