# What a Windows build adds to the common one (the toolchain is cmake/mingw-w64-x86_64.cmake).
#
# The game binds SDL at run time here too, so SDL's own entry-point trick is not wanted:
# SDL_MAIN_HANDLED keeps main() the program's main, and SDL's pkg-config "-Dmain=SDL_main" is
# dropped. Executables carry the C++ runtime inside them (-static), so the folder beside
# gumshade.exe holds the four SDL DLLs and nothing of the compiler's.
add_compile_definitions(SDL_MAIN_HANDLED)
list(FILTER SDL2_CFLAGS_OTHER EXCLUDE REGEX "^-Dmain=")
add_link_options(-static)

# gumshade.exe: a GUI-subsystem program with the game's icon and a version resource.
find_program(GUMSHADE_MAGICK NAMES convert REQUIRED)
set(GUMSHADE_ICO ${CMAKE_BINARY_DIR}/packaging/gumshade.ico)
add_custom_command(OUTPUT ${GUMSHADE_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${GUMSHADE_MAGICK} ${CMAKE_SOURCE_DIR}/packaging/icons/256x256/gumshade.png
          ${CMAKE_SOURCE_DIR}/packaging/icons/64x64/gumshade.png
          -define icon:auto-resize=256,64,48,32,16 ${GUMSHADE_ICO}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/256x256/gumshade.png
          ${CMAKE_SOURCE_DIR}/packaging/icons/64x64/gumshade.png
  COMMENT "Making the Windows icon")
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/gumshade.manifest.in
  ${CMAKE_BINARY_DIR}/packaging/gumshade.manifest @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/gumshade.rc.in
  ${CMAKE_BINARY_DIR}/packaging/gumshade.rc @ONLY)
set(GUMSHADE_WINDOWS_RESOURCES ${CMAKE_BINARY_DIR}/packaging/gumshade.rc)
set_source_files_properties(${GUMSHADE_WINDOWS_RESOURCES} PROPERTIES
  OBJECT_DEPENDS "${GUMSHADE_ICO};${CMAKE_BINARY_DIR}/packaging/gumshade.manifest")

# Test programs that need Linux itself: resident memory from /proc and sysconf (soak), POSIX
# temporary folders and environment (sound, sound_disk, text).
set(GUMSHADE_LINUX_ONLY_TESTS soak_test sound_disk_test sound_test text_test
  # an interposed allocator (glibc), forks, links and named pipes
  layout_alloc_test steady_frame_alloc_test settings_disk_test
  # POSIX environment, folders and file-size limits; forks, and SDL shut down mid-program
  player_files_test startup_shutdown_test)

# The build folder runs like the player's folder: the SDL DLLs beside the game and beside the
# test programs (Windows looks for a DLL next to the executable first).
if(GUMSHADE_WINDOWS_SDL)
  set(GUMSHADE_SDL_DLLS)
  foreach(dll SDL2 SDL2_image SDL2_ttf SDL2_mixer)
    list(APPEND GUMSHADE_SDL_DLLS ${GUMSHADE_WINDOWS_SDL}/bin/${dll}.dll)
  endforeach()
  add_custom_target(sync_sdl_dlls ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GUMSHADE_SDL_DLLS} ${CMAKE_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GUMSHADE_SDL_DLLS} ${CMAKE_BINARY_DIR}/tests
    COMMENT "Copying the SDL DLLs beside the executables")
endif()
