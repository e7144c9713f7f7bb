#pragma once

#include <windows.h>
#include <system_error>
#include <utility>

namespace vant::windows {

// What the last failed Win32 call of this thread reported.
inline std::error_code last_error() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// A kernel handle of our own, closed when dropped. Both "no handle" values of Win32 count as none.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle)
        : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(Handle&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~Handle() { close(); }

    HANDLE get() const { return handle_; }
    bool is_open() const { return handle_ != nullptr; }

    // Gives the handle up to whoever closes it from now on.
    HANDLE release() noexcept { return std::exchange(handle_, nullptr); }

    // What closing reported.
    std::error_code close() noexcept {
        if (handle_ != nullptr && !CloseHandle(std::exchange(handle_, nullptr))) {
            return last_error();
        }
        return {};
    }

  private:
    HANDLE handle_ = nullptr;
};

// Whether the two handles are open on the same file: the same file number on the same volume.
inline bool same_file(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

} // namespace vant::windows
