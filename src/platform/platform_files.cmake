# The engine's sources for one host platform. Everything under src/ but the program's entry
# point is shared, except the platform layer's per-platform files: each platform has its own
# implementation of the interfaces in src/platform/*.h that differ between hosts (host.h,
# host_sdl.h, gl_host.h's GL and driver calls, files.h, settings_file.h's file access), and
# the build picks that set here. Nothing above src/platform asks which platform it is on.
#
#   posix    the desktop (Linux): SDL windows over the system's OpenGL, POSIX files
#   web      the browser (emscripten): WebGL 2 under the layer's own fixed-function GL, the
#            page's loop and storage; files through emscripten's POSIX file system
#   windows  Windows (cross-built with mingw-w64): SDL windows over opengl32, wide-character
#            Win32 file calls, settings under %APPDATA%
#
# Usage: kestralune_engine_sources(<platform> <out-var>)
get_filename_component(KESTRALUNE_SRC_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

set(KESTRALUNE_PLATFORM_FILES_posix
  platform/posix/host_posix.cpp
  platform/posix/gl_host_posix.cpp
  platform/posix/files_posix.cpp
  platform/posix/settings_file_posix.cpp
  platform/desktop/no_page.cpp
  platform/desktop/headless_gl.cpp) # the headless context of the capture tool and the tests
set(KESTRALUNE_PLATFORM_FILES_windows
  platform/windows/host_windows.cpp
  platform/windows/gl_host_windows.cpp
  platform/windows/files_windows.cpp
  platform/windows/settings_file_windows.cpp
  platform/windows/utf8_windows.cpp
  platform/desktop/no_page.cpp
  platform/desktop/headless_gl.cpp)
set(KESTRALUNE_PLATFORM_FILES_web
  platform/web/host_web.cpp
  platform/web/gl_host_web.cpp
  platform/web/web_gl.cpp
  platform/posix/files_posix.cpp
  platform/posix/settings_file_posix.cpp)

function(kestralune_engine_sources platform out)
  if(NOT DEFINED KESTRALUNE_PLATFORM_FILES_${platform})
    message(FATAL_ERROR "no platform files for '${platform}' (platform_files.cmake)")
  endif()
  # The shared sources: every folder's own files, not the per-platform subfolders.
  file(GLOB shared CONFIGURE_DEPENDS
    ${KESTRALUNE_SRC_DIR}/app/*.cpp ${KESTRALUNE_SRC_DIR}/core/*.cpp ${KESTRALUNE_SRC_DIR}/data/*.cpp
    ${KESTRALUNE_SRC_DIR}/render/*.cpp ${KESTRALUNE_SRC_DIR}/fx/*.cpp ${KESTRALUNE_SRC_DIR}/demo/*.cpp
    ${KESTRALUNE_SRC_DIR}/platform/*.cpp)
  list(REMOVE_ITEM shared ${KESTRALUNE_SRC_DIR}/app/main.cpp)
  set(files ${shared})
  foreach(file IN LISTS KESTRALUNE_PLATFORM_FILES_${platform})
    list(APPEND files ${KESTRALUNE_SRC_DIR}/${file})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
