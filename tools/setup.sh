#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and be tested, when any is
# missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake make pkg-config git ca-certificates
  # SDL: headers for the build, the shared libraries the game binds at run time
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # real-window tests and screenshots
  xvfb xauth xdotool imagemagick x11-utils
  # a window manager, so fullscreen requests under Xvfb take effect
  openbox
  # the content generator and its freshness check
  python3 python3-pil python3-numpy python3-fonttools vorbis-tools
  # sanitizers and fuzzing
  clang-14 libclang-rt-14-dev llvm-14
  # packaging checks
  desktop-file-utils file
  # hostile-file tests: kills between system calls, an unprivileged user, a private mount
  strace util-linux
  # the Windows build: cross compilers, Debian's SDL sources (dpkg-source unpacks them), the
  # zip, and Wine to run and test it
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  binutils-mingw-w64-x86-64 dpkg-dev zip unzip wine64
  # the Windows installer; the Debian package, its checks (lintian reads the manual page with
  # man) and the fresh Debian 12 it is installed into
  nsis lintian man-db debootstrap
  # the web page: emscripten, and Debian's chromium for the browser stage (puppeteer-core comes
  # from the npm registry through the machine's own npm)
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
