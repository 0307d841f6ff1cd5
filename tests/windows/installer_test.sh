#!/usr/bin/env bash
# The Windows installer under Wine, silent (/S), in a prefix of its own:
#   - it installs exactly the zip's folder (and the uninstaller) into Program Files\Gumshade,
#     a Start-menu entry, and the uninstall entry (name, version, publisher, icon, size);
#   - the game started from the installed folder made read-only, as Program Files is for a
#     player, carries the settings file an earlier version left beside it over to
#     %APPDATA%\Gumshade\settings.qarn, keeps a setting changed there (F11), and says nothing of
#     failed writes; %APPDATA% pointed elsewhere does not move it (the known folder decides);
#   - a fatal report of that copy goes to %LOCALAPPDATA%\Gumshade\errors.txt;
#   - the silent uninstaller leaves nothing but the player's settings and reports, and with
#     /REMOVESETTINGS not even those.
# The read-only folder is a read-only bind mount in a mount namespace of the test's own, with
# the wine server started inside it (one started outside would write through the mount).
# usage: installer_test.sh SETUP_EXE WINDOWS_ZIP LINUX_BUILD_DIR
set -u
setup=$1 zip=$2 wl_build=$3 wl_name=windows_installer
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$here/../support/window_lib.sh"
wine_run=$here/../../tools/wine_run.sh
wineserver=/usr/lib/wine/wineserver

[ -f "$setup" ] || fail "no installer at $setup"
setup=$(realpath "$setup") zip=$(realpath "$zip")
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
  echo "SKIP: the read-only Program Files needs a private mount namespace (root and unshare -m)"
  exit 0
fi

export GUMSHADE_WINEPREFIX=$wl_work/wineprefix WINEPREFIX=$wl_work/wineprefix
export SDL_AUDIODRIVER=dummy
wine_cleanup() {
  $wineserver -k 2>/dev/null
  wl_cleanup
}
trap wine_cleanup EXIT
wine() { bash "$wine_run" "$@"; }

drive=$WINEPREFIX/drive_c
dir="$drive/Program Files/Gumshade"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Gumshade'
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Gumshade.lnk"

step "a new prefix"
wine wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
$wineserver -w
user=$(id -un)
roaming=$drive/users/$user/AppData/Roaming/Gumshade
local_app=$drive/users/$user/AppData/Local/Gumshade
# Whatever the prefix holds before the install: the uninstaller must bring it back to this.
snapshot() { (cd "$drive" && find . ! -path './users/*/Temp*' ! -path './windows/*' | sort); }
snapshot >"$wl_work/before.txt"

install() {
  wine "$setup" /S >"$wl_work/setup.txt" 2>&1 || fail "the installer failed: $(cat "$wl_work/setup.txt")"
  $wineserver -w
}
reg_value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }

step "silent install"
install
unzip -q "$zip" -d "$wl_work/zip" || fail "cannot unpack $zip"
zipdir=$(find "$wl_work/zip" -mindepth 1 -maxdepth 1 -type d)
[ -f "$dir/uninstall.exe" ] || fail "no uninstaller in $dir: $(ls "$dir" 2>&1)"
diff -r -x uninstall.exe "$zipdir" "$dir" >"$wl_work/diff.txt" ||
  fail "the installed folder differs from the zip: $(head -n 20 "$wl_work/diff.txt")"
[ -f "$menu" ] || fail "no Start-menu entry at $menu"

step "the uninstall entry"
[ "$(reg_value DisplayName)" = Gumshade ] || fail "DisplayName: '$(reg_value DisplayName)'"
version=$(basename "$setup" | sed 's/^gumshade-\(.*\)-setup\.exe$/\1/')
[ "$(reg_value DisplayVersion)" = "$version" ] || fail "DisplayVersion: '$(reg_value DisplayVersion)'"
[ "$(reg_value Publisher)" = Gumshade ] || fail "Publisher: '$(reg_value Publisher)'"
[ "$(reg_value DisplayIcon)" = 'C:\Program Files\Gumshade\gumshade.exe,0' ] ||
  fail "DisplayIcon: '$(reg_value DisplayIcon)'"
[ "$(reg_value UninstallString)" = '"C:\Program Files\Gumshade\uninstall.exe"' ] ||
  fail "UninstallString: '$(reg_value UninstallString)'"
size=$(reg_value EstimatedSize)
size_kb=$((size))
installed_kb=$(du -sk --apparent-size "$dir" | cut -f1)
[ "$size_kb" -gt $((installed_kb / 2)) ] && [ "$size_kb" -le "$installed_kb" ] ||
  fail "EstimatedSize $size ($size_kb KB) for a folder of $installed_kb KB"

step "the installed copy, read-only, keeps the player's settings in the roaming folder"
# An earlier portable version wrote its settings beside the game.
printf 'music_volume 33\nfullscreen 0\n' >"$dir/assets/settings.qarn"
rm -rf "$roaming" "$local_app"
wl_start_display
$wineserver -k 2>/dev/null
$wineserver -w 2>/dev/null
# Inside the namespace: the folder read-only, its own wine server, the game started with
# %APPDATA% pointing somewhere else, F11 pressed in its window, then everything ended.
cat >"$wl_work/readonly.sh" <<'EOF'
set -u
mount --bind "$dir" "$dir" && mount -o remount,bind,ro "$dir" || { echo "no read-only mount"; exit 3; }
touch "$dir/probe" 2>/dev/null && { echo "the folder is still writable"; exit 3; }
(cd "$dir" && exec env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER APPDATA='C:\elsewhere' \
  bash "$wine_run" gumshade.exe >"$out/out.txt" 2>&1) &
game=$!
wid=''
for _ in $(seq 450); do
  wid=$(xdotool search --onlyvisible --name '^Gumshade$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.2
done
[ -n "$wid" ] || { echo "no game window"; exit 4; }
file="$roaming/settings.qarn"
# The game writes its settings at F11 at once; a key the first frames miss is pressed again.
for _ in $(seq 10); do
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wid" >/dev/null 2>&1
  xdotool keydown F11; sleep 0.1; xdotool keyup F11
  for _ in $(seq 10); do grep -qx 'fullscreen 1' "$file" 2>/dev/null && break 2; sleep 0.2; done
done
grep -qx 'fullscreen 1' "$file" 2>/dev/null || { echo "F11 wrote no fullscreen 1"; }
"$wineserver" -k
wait "$game"
# A fatal report of the same copy: its sounds taken away by an empty folder over them.
mkdir -p "$out/empty"
mount --bind "$out/empty" "$dir/assets/audio" || exit 3
(cd "$dir" && exec env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER bash "$wine_run" gumshade.exe \
  >"$out/fatal.txt" 2>&1)
echo "fatal exit $?"
"$wineserver" -k
EOF
mkdir -p "$wl_work/out"
dir=$dir out=$wl_work/out roaming=$roaming wine_run=$wine_run wineserver=$wineserver \
  unshare -m --propagation private bash "$wl_work/readonly.sh" >"$wl_work/ns.txt" 2>&1
rc=$?
[ "$rc" = 0 ] || fail "the read-only run failed ($rc): $(cat "$wl_work/ns.txt" "$wl_work/out/out.txt")"
[ ! -e "$dir/probe" ] || fail "the read-only folder was written"
settings=$roaming/settings.qarn
[ -f "$settings" ] || fail "no settings file in $roaming: $(cat "$wl_work/ns.txt") $(tr -d '\r' <"$wl_work/out/out.txt")"
grep -qx 'fullscreen 1' "$settings" || fail "F11 was not kept: $(cat "$settings") / $(cat "$wl_work/ns.txt")"
grep -qx 'music_volume 33' "$settings" || fail "the settings beside the game were not carried over: $(cat "$settings")"
[ "$(cat "$dir/assets/settings.qarn")" = "$(printf 'music_volume 33\nfullscreen 0')" ] ||
  fail "the file beside the game changed"
[ ! -e "$drive/elsewhere" ] || fail "the settings followed %APPDATA% instead of the known folder"
grep -q "Couldn't" "$wl_work/out/out.txt" && fail "the game reported: $(tr -d '\r' <"$wl_work/out/out.txt")"
grep -qx 'fatal exit 255' "$wl_work/ns.txt" || fail "without its sounds: $(cat "$wl_work/ns.txt")"
report=$(tr -d '\r' <"$wl_work/out/fatal.txt" | grep '^Error: ')
[[ "$report" == *"Couldn't find file assets/audio/"* ]] || fail "the fatal report: $(cat "$wl_work/out/fatal.txt")"
[ "$(cat "$local_app/errors.txt" 2>/dev/null)" = "$report" ] ||
  fail "%LOCALAPPDATA%\\Gumshade\\errors.txt: '$(cat "$local_app/errors.txt" 2>/dev/null)'"
[ ! -e "$dir/errors.txt" ] || fail "a report was written beside the read-only game"
rm "$dir/assets/settings.qarn"

step "silent uninstall keeps the player's files and nothing else"
wine 'C:\Program Files\Gumshade\uninstall.exe' /S >/dev/null 2>&1
$wineserver -w
snapshot >"$wl_work/after.txt"
diff "$wl_work/before.txt" "$wl_work/after.txt" | sed -n 's/^> //p' >"$wl_work/left.txt"
expected="./users/$user/AppData/Local/Gumshade
./users/$user/AppData/Local/Gumshade/errors.txt
./users/$user/AppData/Roaming/Gumshade
./users/$user/AppData/Roaming/Gumshade/settings.qarn"
[ "$(cat "$wl_work/left.txt")" = "$expected" ] || fail "left behind: $(cat "$wl_work/left.txt")"
diff "$wl_work/before.txt" "$wl_work/after.txt" | grep -q '^<' && fail "the uninstaller removed what it did not install"
[ -z "$(reg_value DisplayName)" ] || fail "the uninstall entry is still there"
grep -qx 'fullscreen 1' "$settings" || fail "the uninstaller changed the settings"

step "uninstall with /REMOVESETTINGS leaves nothing"
install
[ -f "$dir/gumshade.exe" ] || fail "the second install wrote no game"
wine 'C:\Program Files\Gumshade\uninstall.exe' /S /REMOVESETTINGS >/dev/null 2>&1
$wineserver -w
snapshot >"$wl_work/after.txt"
diff "$wl_work/before.txt" "$wl_work/after.txt" >"$wl_work/left.txt" || fail "left behind or removed: $(cat "$wl_work/left.txt")"
echo "windows installer: ok"
