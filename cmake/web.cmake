# What a web-page build adds to the common one (configured by emcmake; tools/web.sh).
#
# The SDL family is linked in (GUMSHADE_WEB_SDL, from tools/web_sdl.sh); the platform half
# engine/vask_platform_web.cpp fills the game's table from the linked functions. The output is
# gumshade.js, gumshade.wasm and gumshade.data (the packed assets), which the page
# (packaging/web/) loads.
if(NOT GUMSHADE_WEB_SDL)
  message(FATAL_ERROR "GUMSHADE_WEB_SDL must name the prefix tools/web_sdl.sh prints")
endif()

# The game's own error reports are C++ exceptions; emscripten leaves catching them out unless
# asked.
target_compile_options(vask_engine PUBLIC -fexceptions)
set_target_properties(gumshade PROPERTIES SUFFIX ".js")
target_link_libraries(gumshade PRIVATE
  ${GUMSHADE_WEB_SDL}/lib/libSDL2_mixer.a ${GUMSHADE_WEB_SDL}/lib/libSDL2_ttf.a
  ${GUMSHADE_WEB_SDL}/lib/libfreetype.a ${GUMSHADE_WEB_SDL}/lib/libSDL2_image.a
  ${GUMSHADE_WEB_SDL}/lib/libSDL2.a)
target_link_options(gumshade PRIVATE
  -fexceptions
  # The frame loop is the desktop's own: it hands the browser its turn each frame and sleeps
  # with SDL_Delay, which ASYNCIFY turns into a return to the browser.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  # Quit and the fatal reports end the program; the page learns it through Module.onExit.
  -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
  -lidbfs.js
  # SDL's audio asks emscripten to resume its context at the player's first click or key.
  # (a file, since a "$" cannot pass through the build's shell quoting)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/packaging/web/library_funcs.json
  # The assets are packed into gumshade.data and mounted at /assets; a played build's
  # settings file and error log are never packed.
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets
  "--exclude-file=*settings.qarn*")
# The packed assets are made by the link: a changed picture or sound links the page again.
file(GLOB_RECURSE GUMSHADE_PACKED_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER GUMSHADE_PACKED_ASSETS EXCLUDE REGEX "settings\\.qarn")
set_property(TARGET gumshade APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/packaging/web/library_funcs.json ${GUMSHADE_PACKED_ASSETS})

# The page's own paths for decimals (see tests/web/numbers_test.cpp), run under node by
# tools/web_test.sh.
add_executable(web_numbers_test ${CMAKE_SOURCE_DIR}/tests/web/numbers_test.cpp)
set_target_properties(web_numbers_test PROPERTIES SUFFIX ".js")
target_link_libraries(web_numbers_test PRIVATE gumshade_game
  ${GUMSHADE_WEB_SDL}/lib/libSDL2_mixer.a ${GUMSHADE_WEB_SDL}/lib/libSDL2_ttf.a
  ${GUMSHADE_WEB_SDL}/lib/libfreetype.a ${GUMSHADE_WEB_SDL}/lib/libSDL2_image.a
  ${GUMSHADE_WEB_SDL}/lib/libSDL2.a)
target_link_options(web_numbers_test PRIVATE -fexceptions -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)
