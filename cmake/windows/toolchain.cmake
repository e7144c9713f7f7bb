# Cross-builds the Windows x86-64 program on Debian with mingw-w64 (posix threads, which std::thread
# needs) and runs what it builds under wine, so that ctest runs the Windows test programs as they are.
#
#   cmake -S . -B build-windows --toolchain cmake/windows/toolchain.cmake \
#         -DVANT_WINDOWS_STAGING=<prefix made by stage-dependencies.cmake>

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Only the mingw tree and our staging prefix: the host's /usr/include must never reach the include
# path, or glibc's headers shadow mingw's.
set(VANT_WINDOWS_STAGING "" CACHE PATH "Prefix holding the header-only libraries and GoogleTest for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANT_WINDOWS_STAGING)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VANT_WINDOWS_STAGING})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable each: no mingw runtime DLLs to ship or to find under wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Every program ctest runs, gtest's test listing included, runs under wine in the build's own prefix,
# as a test program whose final word counts (see run-in-wine).
set(VANT_RUN_IN_WINE "${CMAKE_CURRENT_LIST_DIR}/run-in-wine;${CMAKE_BINARY_DIR}/wine-prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR "${VANT_RUN_IN_WINE};--test")

# Wine shows the Unix root as drive Z:; a path of the build is absolute on Windows only with it.
set(VANT_BUILD_DRIVE "Z:")
