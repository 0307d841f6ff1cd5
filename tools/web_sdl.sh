#!/usr/bin/env bash
# Builds the SDL family for the browser (emscripten, WebAssembly) from Debian's own source
# packages as static libraries, and prints the install prefix on its last line:
#   SDL2 2.26.5, SDL2_image 2.6.3 (built-in PNG loader), SDL2_ttf 2.20.1 with FreeType 2.12.1,
#   SDL2_mixer 2.6.2 (built-in WAV and Ogg Vorbis decoders).
# Emscripten's own SDL ports download at build time, which these machines cannot do.
# The result is cached outside any build folder, keyed by the versions and the compiler, so a
# second run only checks the cache. GUMSHADE_WEB_SDL_CACHE moves the cache (default ~/.cache/...).
set -euo pipefail
jobs=${GUMSHADE_JOBS:-$(nproc)}
# Debian's emcc runs its tools under the machine's node, which does not look there by itself.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

sdl2=2.26.5 image=2.6.3 ttf=2.20.1 mixer=2.6.2 freetype=2.12.1
emver=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
key="sdl2-$sdl2-image-$image-ttf-$ttf-mixer-$mixer-freetype-$freetype-emcc-${emver:-unknown}"
cache=${GUMSHADE_WEB_SDL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gumshade-web-sdl}
prefix=$cache/$key
if [ -f "$prefix/.complete" ] && [ -d "$prefix/licenses" ]; then
  echo "$prefix"
  exit 0
fi

# An interrupted run resumes: each finished step leaves a mark in the work folder.
work=$cache/work-$key
mkdir -p "$work/src" "$prefix"

# apt-get source needs a deb-src entry; Debian's images ship none. The fetch uses a source list
# and package lists of its own inside the work folder (the machine's entries with the source
# type), so the machine's apt configuration is never changed, even for a moment.
fetch_sources() {
  local apt=$work/apt
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt/parts/src.sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt/src.list"
  fi
  local own=(-o Dir::Etc::SourceList="$apt/src.list" -o Dir::Etc::SourceParts="$apt/parts"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
    # the work folder is the caller's own, which apt's download user may not enter
    -o APT::Sandbox::User="$(id -un)")
  touch "$apt/src.list"
  apt-get -qq "${own[@]}" update
  (cd "$work/src" && apt-get -qq "${own[@]}" source libsdl2 libsdl2-image libsdl2-ttf \
    libsdl2-mixer freetype)
}
if [ ! -f "$work/src/.fetched" ]; then
  echo "== fetching Debian's SDL sources" >&2
  rm -rf "$work/src" && mkdir -p "$work/src"
  fetch_sources
  touch "$work/src/.fetched"
fi

# The unpacked folder of one package at the expected upstream version, or a clear stop.
source_dir() {
  local dir
  dir=$(find "$work/src" -maxdepth 1 -type d -name "$1-$2*" | head -n1)
  if [ -z "$dir" ]; then
    echo "web_sdl: Debian's $1 is not version $2" >&2
    exit 1
  fi
  echo "$dir"
}

# One CMake project, configured by emcmake, built and installed into the prefix as a static
# library (a page links everything into one module).
build() {
  local name=$1 dir=$2
  shift 2
  [ -f "$work/$name.done" ] && return 0
  echo "== building $name for the browser" >&2
  emcmake cmake -S "$dir" -B "$work/build-$name" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j"$jobs" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  # The licences travel with the page (FreeType's asks to be credited in the documentation).
  mkdir -p "$prefix/licenses/$name"
  find "$dir" -maxdepth 2 \( -iname 'LICENSE.txt' -o -iname 'FTL.TXT' -o -iname 'COPYING.txt' \) \
    -exec cp {} "$prefix/licenses/$name/" \;
  touch "$work/$name.done"
}

build freetype "$(source_dir freetype $freetype)" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2 "$(source_dir libsdl2 $sdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build sdl2_image "$(source_dir libsdl2-image $image)" \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build sdl2_ttf "$(source_dir libsdl2-ttf $ttf)" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
build sdl2_mixer "$(source_dir libsdl2-mixer $mixer)" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF

for lib in SDL2 SDL2_image SDL2_ttf SDL2_mixer freetype; do
  [ -n "$(ls -A "$prefix/licenses/${lib,,}" 2>/dev/null)" ] ||
    { echo "web_sdl: no licence found for $lib" >&2; exit 1; }
  [ -f "$prefix/lib/lib$lib.a" ] || { echo "web_sdl: lib$lib.a was not built" >&2; exit 1; }
done
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
