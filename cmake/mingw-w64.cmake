# Cross-building for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, whose C++
# runtime has std::thread and std::mutex). Used by scripts/windows and scripts/windows-deps.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
# Programs come from the build machine; headers and libraries only from the Windows side
# (and the prefixes the caller adds to CMAKE_FIND_ROOT_PATH / CMAKE_PREFIX_PATH).
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test programs built for Windows run through Wine (ctest and gtest_discover_tests).
find_program(KESTRALUNE_WINE NAMES wine wine64)
if(KESTRALUNE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRALUNE_WINE})
endif()
