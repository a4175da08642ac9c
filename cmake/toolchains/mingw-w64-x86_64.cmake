# Cross-builds for 64-bit Windows with Debian's MinGW-w64 and runs the results under Wine.
#
#   cmake -S . -B build-windows/ombrix \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=/prefix/of/the/windows/dependencies
#
# tools/platform/windows.sh builds that prefix and sets Wine up.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OMBRIX_MINGW_TRIPLE x86_64-w64-mingw32)
# The -posix compilers: the -win32 ones have no std::thread.
set(CMAKE_C_COMPILER ${OMBRIX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OMBRIX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OMBRIX_MINGW_TRIPLE}-windres)

# Libraries, headers and packages come from the prefixes given in CMAKE_PREFIX_PATH or
# CMAKE_FIND_ROOT_PATH and from MinGW's own tree (zlib), never from the Linux host; programs
# come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH} /usr/${OMBRIX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the .exe files through Wine, and lists each test program's tests only when the
# tests run, so that building needs no Wine. tools/platform/windows.sh gives an emulator of its own, which
# keeps a program's exit status when Wine kills it as it ends (tools/platform/wine_run.sh).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
