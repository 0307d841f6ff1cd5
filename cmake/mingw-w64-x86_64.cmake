# Cross-build for 64-bit Windows with Debian's mingw-w64 toolchain (the posix-thread compilers,
# which carry std::thread and friends).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DGUMSHADE_WINDOWS_SDL=<prefix made by tools/windows_sdl.sh>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# The SDL family for Windows, when given, is searched before the compiler's own root; nothing of
# the build machine's /usr leaks in.
list(APPEND CMAKE_FIND_ROOT_PATH ${GUMSHADE_WINDOWS_SDL} /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(GUMSHADE_WINDOWS_SDL)
  set(ENV{PKG_CONFIG_LIBDIR} ${GUMSHADE_WINDOWS_SDL}/lib/pkgconfig)
else()
  # The build machine's own SDL is Linux's: without the Windows prefix pkg-config finds nothing.
  set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_CURRENT_LIST_DIR}/no-pkgconfig-without-GUMSHADE_WINDOWS_SDL)
endif()
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test programs run through Wine when ctest starts them (the wrapper picks the prefix and quiets
# Wine's own diagnostics).
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_CURRENT_LIST_DIR}/../tools/wine_run.sh)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GUMSHADE_WINDOWS_SDL)
