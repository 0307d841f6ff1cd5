#!/usr/bin/env bash
# The Debian package stage of tools/test.sh: builds gumshade_<version>_amd64.deb
# (tools/debian.sh), holds it to lintian (no errors, no warnings), then in a fresh Debian 12
# made by debootstrap (minbase) and entered with chroot:
#   - `apt-get install ./gumshade_<version>_amd64.deb` pulls the SDL packages and installs the
#     game, its desktop entry (valid, naming the installed program and icon) and its manual page;
#   - started by a player with no display, it ends with the "No display" report and exit 255,
#     and the report lands in ~/.local/state/gumshade/errors.txt;
#   - started on a virtual display (Xvfb outside, its socket shared), it runs until TERM, exits
#     0, and writes its settings to ~/.config/gumshade/settings.qarn, nothing beside itself;
#   - `apt-get remove gumshade` leaves no file of the package behind.
# The bare system is cached in ~/.cache/gumshade-debian-root (GUMSHADE_DEBIAN_ROOT_CACHE moves
# it), with the downloaded packages, and copied for every run. Skipped, with the reason, where
# this machine cannot make a chroot (not root, no debootstrap, no mirror).
# usage: bash tools/debian_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
start=$SECONDS
skip() { echo "SKIP: Debian package test: $*"; exit 0; }
fail() { echo "FAIL: Debian package test: $*"; exit 1; }

bash tools/debian.sh
deb=$(ls -t build-debian/gumshade_*_amd64.deb | head -n 1)
lintian --fail-on error,warning "$deb" >build-debian/lintian.txt 2>&1 ||
  fail "lintian reports errors or warnings: $(grep -v '^running with root' build-debian/lintian.txt)"
echo "   lintian: no errors, no warnings"

[ "$(id -u)" = 0 ] || skip "a chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
command -v Xvfb >/dev/null || skip "Xvfb is not installed"

cache=${GUMSHADE_DEBIAN_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/gumshade-debian-root}
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
mkdir -p "$cache/archives/partial"
if [ ! -f "$cache/bookworm/etc/debian_version" ]; then
  echo "   making a bare Debian 12 in $cache/bookworm (once)"
  rm -rf "$cache/bookworm.part"
  debootstrap --variant=minbase bookworm "$cache/bookworm.part" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    skip "debootstrap could not reach $mirror: $(tail -n 3 "$cache/debootstrap.log")"
  mv "$cache/bookworm.part" "$cache/bookworm"
fi

work=$(mktemp -d /tmp/gumshade-debian.XXXXXX)
root=$work/root
xpid=''
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  for m in tmp/.X11-unix var/cache/apt/archives dev/pts dev proc; do
    mountpoint -q "$root/$m" 2>/dev/null && umount -l "$root/$m"
  done
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$cache/bookworm" "$root"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
# Downloads are kept between runs.
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
printf 'Types: deb\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\n' "$mirror" \
  >"$root/etc/apt/sources.list.d/debian.sources"
rm -f "$root/etc/apt/sources.list"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games LC_ALL=C.UTF-8 "$@"; }

echo "   apt-get install ./$(basename "$deb")"
# What the bare system holds before: after the removal only the SDL family may have stayed.
in_root sh -c 'find /usr /etc /opt /var/lib/games -xdev 2>/dev/null | sort' >"$work/before.txt"
in_root apt-get update -qq >"$work/apt.txt" 2>&1 || skip "the chroot cannot reach $mirror: $(tail -n 3 "$work/apt.txt")"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" \
  >>"$work/apt.txt" 2>&1 || fail "apt-get install: $(tail -n 20 "$work/apt.txt")"
for pkg in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 gumshade; do
  in_root dpkg-query -W -f '${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
    fail "$pkg is not installed"
done
[ -x "$root/usr/games/gumshade" ] || fail "no /usr/games/gumshade"
[ -f "$root/usr/share/man/man6/gumshade.6.gz" ] || fail "no manual page"

# The desktop's menu: a valid entry that starts the installed program, with an icon the theme
# finds.
entry=$root/usr/share/applications/gumshade.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=/usr/games/gumshade' "$entry" || fail "the desktop entry does not start /usr/games/gumshade"
grep -qx 'Icon=gumshade' "$entry" || fail "the desktop entry names no icon"
[ -f "$root/usr/share/icons/hicolor/64x64/apps/gumshade.png" ] || fail "no icon in the theme"

# A player of their own, whose home holds nothing yet.
in_root useradd -m -u 4242 player >/dev/null 2>&1 || fail "cannot add a player"
home=$root/home/player
as_player() { chroot --userspec=4242:4242 "$root" env -i HOME=/home/player \
  PATH=/usr/bin:/bin:/usr/games LC_ALL=C.UTF-8 "$@"; }

echo "   no display"
set +e
as_player timeout -k 5 20 gumshade >"$work/nodisplay.txt" 2>&1
rc=$?
set -e
[ "$rc" = 255 ] || fail "with no display the exit status is $rc: $(cat "$work/nodisplay.txt")"
grep -q '^Error: .*No display' "$work/nodisplay.txt" || fail "no report: $(cat "$work/nodisplay.txt")"
[ "$(cat "$home/.local/state/gumshade/errors.txt" 2>/dev/null)" = "$(grep '^Error: ' "$work/nodisplay.txt")" ] ||
  fail "the report is not in ~/.local/state/gumshade/errors.txt"

echo "   a virtual display"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$work/display")
set +e
chroot --userspec=4242:4242 "$root" env -i HOME=/home/player PATH=/usr/bin:/bin:/usr/games \
  LC_ALL=C.UTF-8 DISPLAY="$display" SDL_AUDIODRIVER=dummy \
  timeout --preserve-status -k 5 -s TERM 6 gumshade >"$work/display.txt" 2>&1
rc=$?
set -e
[ "$rc" = 0 ] || fail "on a virtual display the exit status is $rc: $(tail -n 5 "$work/display.txt")"
grep -q '^target_fps ' "$home/.config/gumshade/settings.qarn" 2>/dev/null ||
  fail "no settings file in ~/.config/gumshade/: $(tail -n 5 "$work/display.txt")"
[ ! -e "$root/usr/share/games/gumshade/assets/settings.qarn" ] || fail "settings written beside the game"
umount -l "$root/tmp/.X11-unix"

echo "   apt-get remove gumshade"
in_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q gumshade >>"$work/apt.txt" 2>&1 ||
  fail "apt-get remove: $(tail -n 20 "$work/apt.txt")"
in_root dpkg-query -W -f '${Status}' gumshade 2>/dev/null | grep -q 'installed' &&
  fail "gumshade is still known to dpkg: $(in_root dpkg-query -W -f '${Status}' gumshade)"
in_root sh -c 'find /usr /etc /opt /var/lib/games -xdev 2>/dev/null | sort' >"$work/after.txt"
left=$(comm -13 "$work/before.txt" "$work/after.txt" | grep -i gumshade || true)
[ -z "$left" ] || fail "left behind: $left"
echo "   Debian package stage took $((SECONDS - start)) s"
