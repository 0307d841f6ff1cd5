#!/usr/bin/env bash
# Builds the game for 64-bit Windows and makes the portable folder and its zip:
#   bash tools/windows.sh
#   -> build-windows/dist/gumshade-<version>-windows-x86_64/      (the folder)
#   -> build-windows/dist/gumshade-<version>-windows-x86_64.zip   (the same folder, zipped)
#   -> build-windows/dist/gumshade-<version>-setup.exe            (the installer, NSIS)
# The folder holds gumshade.exe, SDL2.dll, SDL2_image.dll, SDL2_ttf.dll, SDL2_mixer.dll, assets/,
# README.md and the libraries' licences; the player unpacks it anywhere and double-clicks
# gumshade.exe. The installer puts the same folder into Program Files with a Start-menu entry and
# an uninstaller (packaging/windows/gumshade.nsi, Debian's makensis). The SDL family comes from
# tools/windows_sdl.sh (Debian's sources, cached).
# GUMSHADE_WINDOWS_BUILD picks the build folder; GUMSHADE_WINDOWS_TESTS=ON builds the test
# programs as well (tools/test.sh does).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${GUMSHADE_JOBS:-$(nproc)}
build=${GUMSHADE_WINDOWS_BUILD:-build-windows}

prefix=$(bash tools/windows_sdl.sh | tail -n1)

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DGUMSHADE_WINDOWS_SDL="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGUMSHADE_TESTS="${GUMSHADE_WINDOWS_TESTS:-OFF}" -DGUMSHADE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=gumshade-$version-windows-x86_64
dist=$build/dist
folder=$dist/$name
rm -rf "$folder" "$dist/$name.zip"
mkdir -p "$folder"

# Stripped copies: the debugging information stays in the build folder.
strip=x86_64-w64-mingw32-strip
"$strip" -o "$folder/gumshade.exe" "$build/gumshade.exe"
for dll in SDL2 SDL2_image SDL2_ttf SDL2_mixer; do
  "$strip" --strip-unneeded -o "$folder/$dll.dll" "$prefix/bin/$dll.dll"
done
# From the repository, not the build folder: a build that has run holds a settings file and an
# error log, and neither belongs in a player's copy.
cp -r assets "$folder/assets"
rm -f "$folder/assets/settings.qarn" "$folder/assets/settings.qarn.tmp" "$folder/errors.txt"
cp README.md "$folder/README.md"
cp -r "$prefix/licenses" "$folder/licenses"

(cd "$dist" && zip -qr9 "$name.zip" "$name")

# The installer. Its uninstaller deletes the installed files by name, deepest folders last, so
# nothing the player wrote beside the game goes with them.
setup=$dist/gumshade-$version-setup.exe
files_nsh=$build/packaging/uninstall_files.nsh
mkdir -p "$build/packaging"
{
  (cd "$folder" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  (cd "$folder" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
} >"$files_nsh"
size_kb=$(du -sk --apparent-size "$folder" | cut -f1)
rm -f "$setup"
# -WX: a warning (a file missing from the folder, a page misnamed) stops the build.
makensis -V2 -WX -DVERSION="$version" -DSOURCE="$PWD/$folder" -DOUTFILE="$PWD/$setup" \
  -DICON="$PWD/$build/packaging/gumshade.ico" -DSIZE_KB="$size_kb" -DFILES_NSH="$PWD/$files_nsh" \
  packaging/windows/gumshade.nsi >/dev/null
echo "Windows folder: $folder"
echo "Windows zip: $dist/$name.zip"
echo "Windows installer: $setup"
