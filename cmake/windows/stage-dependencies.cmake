# Makes the prefix that the Windows build finds its libraries in (run in script mode):
#   cmake -DSTAGING=<prefix> -P cmake/windows/stage-dependencies.cmake
#
# nlohmann/json and {fmt} are used header-only: their Debian headers are linked in, each folder
# on its own, because the packages' own files would put /usr/include onto mingw's include path.
# GoogleTest is compiled for mingw from the sources Debian ships. Steps already done are skipped.
cmake_minimum_required(VERSION 3.25)
if(NOT STAGING)
    message(FATAL_ERROR "usage: cmake -DSTAGING=<prefix> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
get_filename_component(STAGING "${STAGING}" ABSOLUTE)
set(toolchain "${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake")

file(MAKE_DIRECTORY "${STAGING}/include")
foreach(folder IN ITEMS nlohmann fmt)
    if(NOT EXISTS "${STAGING}/include/${folder}")
        file(CREATE_LINK "/usr/include/${folder}" "${STAGING}/include/${folder}" SYMBOLIC)
    endif()
endforeach()

# The package file of nlohmann/json finds its headers relative to where it lies.
file(COPY /usr/share/cmake/nlohmann_json DESTINATION "${STAGING}/share/cmake")
# Debian's fmt package file also names the shared library; ours offers only the header-only target.
file(COPY "${CMAKE_CURRENT_LIST_DIR}/fmt-config.cmake" DESTINATION "${STAGING}/lib/cmake/fmt")

if(NOT EXISTS "${STAGING}/lib/cmake/GTest/GTestConfig.cmake")
    set(build "${STAGING}/googletest-build")
    foreach(step IN ITEMS
            "-S;/usr/src/googletest;-B;${build};--toolchain;${toolchain};-DVANT_WINDOWS_STAGING=${STAGING};-DCMAKE_BUILD_TYPE=Release;-DCMAKE_INSTALL_PREFIX=${STAGING};-DBUILD_GMOCK=OFF"
            "--build;${build};--parallel"
            "--install;${build}")
        execute_process(COMMAND ${CMAKE_COMMAND} ${step} RESULT_VARIABLE failed OUTPUT_QUIET)
        if(failed)
            message(FATAL_ERROR "building GoogleTest for Windows failed at: cmake ${step}")
        endif()
    endforeach()
    file(REMOVE_RECURSE "${build}")
endif()
