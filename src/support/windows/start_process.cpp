#include "support/windows/start_process.hpp"

#include <fmt/format.h>

#include <vector>

namespace vant::windows {

namespace {

constexpr int start_attempts = 5;

// The attribute list that names the only handles a child inherits.
class HandleList {
  public:
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;
    HandleList() = default;
    ~HandleList() {
        if (list_ != nullptr) {
            DeleteProcThreadAttributeList(list_);
        }
    }

    // `handles` must stay where it is until the child has started.
    Expected<Done, std::error_code> name(std::vector<HANDLE>& handles) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            return Unexpected(last_error());
        }
        list_ = list;
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                       handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
            return Unexpected(last_error());
        }
        return Done{};
    }

    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

  private:
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// The error of a command line too long to pass on, with a message that says so.
class CommandLineTooLong : public std::error_category {
  public:
    const char* name() const noexcept override { return "vant.command_line"; }
    std::string message(int) const override {
        return fmt::format("the command line is longer than the {} characters that Windows passes on to a "
                           "program",
                           longest_command_line);
    }
    std::error_condition default_error_condition(int) const noexcept override {
        return std::errc::argument_list_too_long;
    }
};

std::error_code command_line_too_long() {
    static const CommandLineTooLong category;
    return {1, category};
}

// An inheritable twin of a handle of ours, closed once the child has its own.
Expected<Handle, std::error_code> inheritable_copy(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return Unexpected(last_error());
    }
    return Handle(copy);
}

} // namespace

Expected<StartedProcess, std::error_code> start_process(const ProcessStart& start) {
    if (start.command_line.size() > longest_command_line) {
        return Unexpected(command_line_too_long());
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    HANDLE* const targets[] = {&startup.StartupInfo.hStdInput, &startup.StartupInfo.hStdOutput,
                               &startup.StartupInfo.hStdError};
    std::vector<Handle> copies;
    std::vector<HANDLE> inherited;
    for (std::size_t i = 0; i < start.standard_handles.size(); ++i) {
        const HANDLE handle = start.standard_handles[i];
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
            continue;
        }
        auto copy = inheritable_copy(handle);
        if (!copy) {
            return Unexpected(copy.error());
        }
        *targets[i] = copy->get();
        inherited.push_back(copy->get());
        copies.push_back(std::move(*copy));
    }
    HandleList handle_list;
    if (!inherited.empty()) {
        if (auto named = handle_list.name(inherited); !named) {
            return Unexpected(named.error());
        }
        startup.lpAttributeList = handle_list.get();
    }

    std::wstring environment = start.environment_block;
    // Wine fails a start now and then with ERROR_INTERNAL_ERROR while many programs start children at
    // once. No process remains of a failed start, so it is tried again, a few times.
    for (int attempt = 1;; ++attempt) {
        // CreateProcessW may write into the command line.
        std::wstring command_line = start.command_line;
        PROCESS_INFORMATION started{};
        if (CreateProcessW(start.program.c_str(), command_line.data(), nullptr, nullptr, !inherited.empty(),
                           start.creation_flags | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                           environment.data(), nullptr, &startup.StartupInfo, &started)) {
            return StartedProcess{Handle(started.hProcess), Handle(started.hThread), started.dwProcessId};
        }
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == start_attempts) {
            return Unexpected(last_error());
        }
    }
}

} // namespace vant::windows
