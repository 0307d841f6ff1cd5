# Run by `cmake --install` (component "desktop"): writes the desktop entry for the prefix being
# installed to, which is only known now (`--prefix` may differ from the configured one).
# In: GUMSHADE_DESKTOP_IN (the template), GUMSHADE_DESKTOP_OUT (where to write it),
#     GUMSHADE_INSTALL_DIR (the portable folder, relative to CMAKE_INSTALL_PREFIX).
# DESTDIR stays out of the paths written: it only stages the files.

get_filename_component(dir "${CMAKE_INSTALL_PREFIX}/${GUMSHADE_INSTALL_DIR}" ABSOLUTE)
set(exe "${dir}/gumshade")

# String values escape a backslash; Exec's quoted argument also escapes the quote, backquote,
# dollar and backslash itself (before the string escape), and doubles a literal percent.
string(REPLACE "\\" "\\\\" GUMSHADE_DIR "${dir}")
string(REPLACE "\\" "\\\\" GUMSHADE_EXE "${exe}")
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${exe}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(GUMSHADE_EXE_QUOTED "\"${quoted}\"")

configure_file("${GUMSHADE_DESKTOP_IN}" "${GUMSHADE_DESKTOP_OUT}" @ONLY)
