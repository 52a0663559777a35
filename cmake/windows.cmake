# The Windows build (64-bit, cross-built with mingw-w64 through cmake/mingw-w64.cmake; see
# scripts/windows). Host libraries: SDL2, libopenmpt and GoogleTest built from Debian's source
# packages by scripts/windows-deps, Dear ImGui compiled from its sources, and Windows' own
# opengl32 and glu32. Everything is linked statically: the programs need no DLL but Windows' own.
# The launcher's pictures, demo.qxd and the icon come from a native build, where the forge runs.
set(KESTRALUNE_WIN_DEPS "" CACHE PATH "prefix of the Windows libraries (build-win/deps/prefix)")
set(KESTRALUNE_NATIVE_BUILD "" CACHE PATH "a native build holding demo.qxd, the launcher art and kestralune-icon")
set(NATIVE_ART ${KESTRALUNE_NATIVE_BUILD}/generated/launcher_art_data.cpp)
if(NOT EXISTS "${KESTRALUNE_WIN_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${NATIVE_ART}")
  message(FATAL_ERROR "set KESTRALUNE_WIN_DEPS and KESTRALUNE_NATIVE_BUILD (scripts/windows does)")
endif()
set(DEPS ${KESTRALUNE_WIN_DEPS})

add_link_options(-static)  # libgcc, libstdc++ and winpthread too
# Every program beside demo.qxd, as in the zip.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# mingw-w64's GL/gl.h pulls in all of windows.h unless these are defined, and the program
# keeps the Win32 names (WM_SIZE, MB_OK, IDYES, timeGetTime ...) as its own: defined here exactly
# as windows.h defines them, so only the platform's windows/ files see windows.h.
add_compile_definitions(
  "WINAPI=__stdcall" "APIENTRY=WINAPI" "CALLBACK=__stdcall" "DECLSPEC_IMPORT=__declspec (dllimport)" "WINGDIAPI=DECLSPEC_IMPORT")
add_compile_definitions(
  SDL_MAIN_HANDLED  # the program has its own main()
  UNICODE _UNICODE  # every Win32 call the program makes is a wide one
  _WIN32_WINNT=0x0A00 WINVER=0x0A00)

add_library(kestralune_sdl2 INTERFACE)
target_include_directories(kestralune_sdl2 INTERFACE ${DEPS}/include ${DEPS}/include/SDL2)
target_link_libraries(kestralune_sdl2 INTERFACE ${DEPS}/lib/libSDL2.a
  m user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)

add_library(kestralune_openmpt INTERFACE)
target_include_directories(kestralune_openmpt INTERFACE ${DEPS}/include)
target_link_libraries(kestralune_openmpt INTERFACE ${DEPS}/lib/libopenmpt.a)

set(IMGUI ${DEPS}/imgui)
add_library(kestralune_imgui STATIC
  ${IMGUI}/imgui.cpp ${IMGUI}/imgui_draw.cpp ${IMGUI}/imgui_tables.cpp ${IMGUI}/imgui_widgets.cpp
  ${IMGUI}/backends/imgui_impl_sdl.cpp ${IMGUI}/backends/imgui_impl_opengl2.cpp)
target_include_directories(kestralune_imgui PUBLIC ${IMGUI})
target_link_libraries(kestralune_imgui PUBLIC kestralune_sdl2 opengl32)
target_compile_options(kestralune_imgui PRIVATE -w)

set(KESTRALUNE_HOST_LIBS kestralune_sdl2 kestralune_openmpt kestralune_imgui opengl32 glu32 z
    shell32 ole32)

# The program's Windows side: the forged art compiled in, the resources (manifest, icon,
# version), the GUI subsystem, demo.qxd beside the programs.
function(kestralune_windows_program)
  target_sources(kestralune_engine PRIVATE ${NATIVE_ART})

  set(ICON ${CMAKE_BINARY_DIR}/kestralune.ico)
  add_custom_command(
    OUTPUT ${ICON}
    COMMAND ${KESTRALUNE_NATIVE_BUILD}/tools/icon/kestralune-icon ${ICON}
    DEPENDS ${KESTRALUNE_NATIVE_BUILD}/tools/icon/kestralune-icon
    COMMENT "Writing the program's icon")
  set(KESTRALUNE_ICON_FILE ${ICON})
  set(KESTRALUNE_VERSION_QUAD ${PROJECT_VERSION}.0)
  set(KESTRALUNE_MANIFEST_OUT ${CMAKE_BINARY_DIR}/kestralune.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/kestralune.manifest ${KESTRALUNE_MANIFEST_OUT} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/kestralune.rc.in ${CMAKE_BINARY_DIR}/kestralune.rc @ONLY)
  set_source_files_properties(${CMAKE_BINARY_DIR}/kestralune.rc PROPERTIES
    OBJECT_DEPENDS "${ICON};${KESTRALUNE_MANIFEST_OUT}")
  target_sources(kestralune PRIVATE ${CMAKE_BINARY_DIR}/kestralune.rc)
  # No console window on a double-click; --help attaches to the terminal it was started from.
  target_link_options(kestralune PRIVATE -mwindows)

  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/demo.qxd
    COMMAND ${CMAKE_COMMAND} -E copy ${KESTRALUNE_NATIVE_BUILD}/demo.qxd ${CMAKE_BINARY_DIR}/demo.qxd
    DEPENDS ${KESTRALUNE_NATIVE_BUILD}/demo.qxd
    COMMENT "Copying demo.qxd from the native build")
  add_custom_target(demo_data ALL DEPENDS ${CMAKE_BINARY_DIR}/demo.qxd)
endfunction()

# The tests, cross-compiled and run under Wine (the toolchain file makes Wine the emulator):
# one CTest test per test program, as starting Wine per test case would take longer than the
# cases themselves. The suites that exercise POSIX itself (FIFOs, symbolic links, file modes,
# child processes) stay on Linux; tests/windows/ holds what Windows has instead.
function(kestralune_windows_tests)
  list(APPEND CMAKE_FIND_ROOT_PATH ${DEPS})
  find_package(GTest REQUIRED CONFIG PATHS ${DEPS}/lib/cmake/GTest NO_DEFAULT_PATH)
  add_library(kestralune_testsupport_win INTERFACE)
  target_sources(kestralune_testsupport_win INTERFACE ${CMAKE_SOURCE_DIR}/tests/windows/test_env_windows.cpp)
  target_compile_definitions(kestralune_testsupport_win INTERFACE
    KESTRALUNE_BUILD_DIR="${CMAKE_BINARY_DIR}" KESTRALUNE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(posix_only
    app/launcher_test.cpp             # scratch folders made with mkdtemp
    data/archive_test.cpp             # the same
    app/settings_test.cpp             # the XDG settings file, rlimits, FIFOs (tests/windows has Windows' own)
    app/launcher_view_gltest.cpp      # the XDG settings file in a mkdtemp folder (the same)
    hardening/hostile_files_test.cpp  # FIFOs, devices, symbolic links, rlimits (the same)
    hardening/data_sweep_gltest.cpp   # runs the capture tool with a POSIX environment (setenv)
    hardening/startup_music_gltest.cpp  # the program in child processes (fork, waitpid)
    platform/sound_test.cpp           # modules written by the forge, which runs on the build machine
    platform/sound_loss_test.cpp)
  foreach(dir platform core app data render fx demo hardening windows)
    foreach(kind test gltest)
      file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_${kind}.cpp)
      foreach(skip ${posix_only})
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/tests/${skip})
      endforeach()
      if(NOT sources)
        continue()
      endif()
      set(name win_${kind}_${dir})
      add_executable(${name} ${sources})
      target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools/pack)
      target_link_libraries(${name} PRIVATE kestralune_engine kestralune_packlib kestralune_testsupport_win
                            GTest::gtest GTest::gtest_main GTest::gmock)
      if(dir STREQUAL "windows")
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools/pack/folders_windows.cpp)
      endif()
      target_compile_definitions(${name} PRIVATE _USE_MATH_DEFINES)  # M_PI
      add_dependencies(${name} demo_data)
      if(kind STREQUAL "gltest")
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/gl_fixture.cpp)
        set(label gl)
      else()
        set(label unit)
      endif()
      add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      set_tests_properties(${name} PROPERTIES LABELS "windows;${label}" TIMEOUT 900)
    endforeach()
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()
