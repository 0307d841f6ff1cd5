#!/usr/bin/env bash
# Builds the SDL family for 64-bit Windows from Debian's own source packages, with the project's
# mingw-w64 toolchain, and prints the install prefix on its last line:
#   SDL2 2.26.5, SDL2_image 2.6.3 (built-in PNG loader), SDL2_ttf 2.20.1 with FreeType 2.12.1
#   linked in, SDL2_mixer 2.6.2 (built-in WAV and Ogg Vorbis decoders).
# The result is cached outside any build folder, keyed by the versions, so a second run only
# checks the cache. GUMSHADE_WINDOWS_SDL_CACHE moves the cache (default ~/.cache/...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${GUMSHADE_JOBS:-$(nproc)}

sdl2=2.26.5 image=2.6.3 ttf=2.20.1 mixer=2.6.2 freetype=2.12.1
key="sdl2-$sdl2-image-$image-ttf-$ttf-mixer-$mixer-freetype-$freetype"
cache=${GUMSHADE_WINDOWS_SDL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gumshade-windows-sdl}
prefix=$cache/$key
if [ -f "$prefix/.complete" ] && [ -d "$prefix/licenses" ]; then
  echo "$prefix"
  exit 0
fi

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
# An interrupted run resumes: each finished step leaves a mark in the work folder.
work=$cache/work-$key
mkdir -p "$work/src" "$prefix"
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# apt-get source needs a deb-src entry; Debian's images ship none. A temporary copy of the
# binary entries with the source type is removed again once the sources are here, also when
# the fetch fails.
added_sources=""
remove_added_sources() {
  if [ -n "$added_sources" ]; then
    "${as_root[@]}" rm -f "$added_sources"
    added_sources=""
  fi
}
trap remove_added_sources EXIT
fetch_sources() {
  if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      added_sources=/etc/apt/sources.list.d/gumshade-deb-src.sources
      sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        "${as_root[@]}" tee "$added_sources" >/dev/null
    else
      added_sources=/etc/apt/sources.list.d/gumshade-deb-src.list
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${as_root[@]}" tee "$added_sources" >/dev/null
    fi
    "${as_root[@]}" apt-get update -qq
  fi
  (cd "$work/src" && apt-get source -qq libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype)
  remove_added_sources
}
if [ ! -f "$work/src/.fetched" ]; then
  echo "== fetching Debian's SDL sources"
  rm -rf "$work/src" && mkdir -p "$work/src"
  fetch_sources
  touch "$work/src/.fetched"
fi

# The unpacked folder of one package at the expected upstream version, or a clear stop.
source_dir() {
  local dir
  dir=$(find "$work/src" -maxdepth 1 -type d -name "$1-$2*" | head -n1)
  if [ -z "$dir" ]; then
    echo "windows_sdl: Debian's $1 is not version $2" >&2
    exit 1
  fi
  echo "$dir"
}

# One CMake project, configured for Windows, built and installed into the prefix. The DLLs carry
# the compiler's runtime inside them, so the folder needs no libgcc DLL.
build() {
  local name=$1 dir=$2
  shift 2
  [ -f "$work/$name.done" ] && return 0
  echo "== building $name for Windows"
  cmake -S "$dir" -B "$work/build-$name" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DGUMSHADE_WINDOWS_SDL="$prefix" \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc" "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j"$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1
  # The licences travel with the DLLs (FreeType's asks to be credited in the documentation).
  mkdir -p "$prefix/licenses/$name"
  find "$dir" -maxdepth 2 \( -iname 'LICENSE.txt' -o -iname 'FTL.TXT' -o -iname 'COPYING.txt' \) \
    -exec cp {} "$prefix/licenses/$name/" \;
  touch "$work/$name.done"
}

build freetype "$(source_dir freetype $freetype)" -DBUILD_SHARED_LIBS=OFF \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2 "$(source_dir libsdl2 $sdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
build sdl2_image "$(source_dir libsdl2-image $image)" -DBUILD_SHARED_LIBS=ON \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF
build sdl2_ttf "$(source_dir libsdl2-ttf $ttf)" -DBUILD_SHARED_LIBS=ON -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
build sdl2_mixer "$(source_dir libsdl2-mixer $mixer)" -DBUILD_SHARED_LIBS=ON \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF

for dll in SDL2 SDL2_image SDL2_ttf SDL2_mixer; do
  [ -n "$(ls -A "$prefix/licenses/${dll,,}" 2>/dev/null)" ] ||
    { echo "windows_sdl: no licence found for $dll" >&2; exit 1; }
  [ -f "$prefix/bin/$dll.dll" ] || { echo "windows_sdl: $dll.dll was not built" >&2; exit 1; }
done
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
