#!/usr/bin/env bash
# Runs a Windows program under Debian's wine64: ctest's cross-compiling emulator and the Windows
# window tests start every .exe through here.
#   bash tools/wine_run.sh program.exe [arguments...]
# The prefix is private to the project (GUMSHADE_WINEPREFIX, default ~/.cache/gumshade-wine) so
# a player's own Wine setup is never touched; its first use takes a while to set up. Wine's own
# diagnostics stay quiet unless WINEDEBUG says otherwise.
set -euo pipefail
export WINEPREFIX=${GUMSHADE_WINEPREFIX:-${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/gumshade-wine}}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# No Gecko or Mono installer prompts while a prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=${GUMSHADE_WINE:-/usr/lib/wine/wine64}
command -v wine64 >/dev/null 2>&1 && [ -z "${GUMSHADE_WINE:-}" ] && wine=$(command -v wine64)
mkdir -p "$WINEPREFIX"
exec "$wine" "$@"
