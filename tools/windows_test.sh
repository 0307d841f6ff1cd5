#!/usr/bin/env bash
# The Windows stage of tools/test.sh: builds the SDL family (cached), the game, its zip and the
# test programs for Windows, runs the test programs under Wine through ctest, then the zip's
# folder in a real window under Wine (tests/windows/windows_window_test.sh), the installer and
# its uninstaller (tests/windows/installer_test.sh), and prints how long the stage took.
#   bash tools/windows_test.sh LINUX_BUILD_DIR
# The Linux build's title screen is the reference the Windows one is compared with.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=$1
build=${GUMSHADE_WINDOWS_BUILD:-build-windows}
jobs=${GUMSHADE_JOBS:-$(nproc)}
start=$SECONDS

# One prefix for the test programs, kept between runs (making one takes about 20 s). A
# wineserver left over from an interrupted run holds the prefix's old state: it goes first.
export GUMSHADE_WINEPREFIX=${GUMSHADE_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/gumshade-wine}
stop_wineserver() { WINEPREFIX=$GUMSHADE_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true; }
stop_wineserver
trap stop_wineserver EXIT

sdl_start=$SECONDS
bash tools/windows_sdl.sh >/dev/null
echo "   SDL family for Windows ready after $((SECONDS - sdl_start)) s"

GUMSHADE_WINDOWS_TESTS=ON GUMSHADE_WINDOWS_BUILD=$build GUMSHADE_JOBS=$jobs bash tools/windows.sh
zip=$(ls "$build"/dist/gumshade-*-windows-x86_64.zip)

# A new prefix is set up by the first program started in it; test programs starting at once in
# a prefix that is not there yet trip over each other, so it is made before they run.
bash tools/wine_run.sh wineboot --init >/dev/null 2>&1
(cd "$build" && ctest -j"$jobs" --output-on-failure --timeout 900)
bash tests/windows/windows_window_test.sh "$zip" "$linux_build"
bash tests/windows/installer_test.sh "$(ls "$build"/dist/gumshade-*-setup.exe)" "$zip" "$linux_build"

echo "   Windows stage took $((SECONDS - start)) s"
