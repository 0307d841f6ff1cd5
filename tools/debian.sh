#!/usr/bin/env bash
# Builds the Debian package: bash tools/debian.sh
#   -> build-debian/gumshade_<version>_amd64.deb
# The game where Debian keeps games: the program in /usr/lib/games/gumshade/ (it finds its
# assets/ beside itself, a link to /usr/share/games/gumshade/assets/), started as
# /usr/games/gumshade; the desktop entry, the icons, the manual page gumshade(6), the README and
# the copyright file. It depends on the four SDL runtime packages the game binds at run time
# (nothing links them, so they are named here) and on what the compiler's output links.
# An installed copy cannot write beside itself, so the player's settings go to
# ~/.config/gumshade/ and reports to ~/.local/state/gumshade/.
# GUMSHADE_DEBIAN_BUILD picks the build folder; GUMSHADE_JOBS the build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${GUMSHADE_JOBS:-$(nproc)}
build=${GUMSHADE_DEBIAN_BUILD:-build-debian}
export LC_ALL=C

# Debian's own hardening flags (relro, bind-now, fortify, stack protector).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# The banner names the build date and time on purpose, so -Wdate-time would only warn of it.
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -Wno-date-time"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build/cmake" -DCMAKE_BUILD_TYPE=Release -DGUMSHADE_TESTS=OFF -DGUMSHADE_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build/cmake" -j"$jobs" --target gumshade >/dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/cmake/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb=$build/gumshade_${version}_${arch}.deb
root=$build/root
rm -rf "$root" "$deb"
umask 022

install -d "$root/usr/games" "$root/usr/lib/games/gumshade" "$root/usr/share/games/gumshade"
install -m 755 -s --strip-program=strip "$build/cmake/gumshade" "$root/usr/lib/games/gumshade/gumshade"
strip --remove-section=.comment --remove-section=.note "$root/usr/lib/games/gumshade/gumshade"
ln -s ../lib/games/gumshade/gumshade "$root/usr/games/gumshade"
# From the repository, not a build folder: a build that has run holds a player's settings.
cp -r assets "$root/usr/share/games/gumshade/assets"
rm -f "$root/usr/share/games/gumshade/assets/settings.qarn"*
ln -s ../../../share/games/gumshade/assets "$root/usr/lib/games/gumshade/assets"

install -d "$root/usr/share/applications"
sed -e 's|@GUMSHADE_EXE@|/usr/games/gumshade|' -e 's|@GUMSHADE_EXE_QUOTED@|/usr/games/gumshade|' \
  -e '/^Path=/d' packaging/gumshade.desktop.in >"$root/usr/share/applications/gumshade.desktop"
for size in 64x64 256x256; do
  install -D -m 644 "packaging/icons/$size/gumshade.png" \
    "$root/usr/share/icons/hicolor/$size/apps/gumshade.png"
done

install -d "$root/usr/share/man/man6" "$root/usr/share/doc/gumshade"
sed "s|@VERSION@|$version|" packaging/debian/gumshade.6 | gzip -9n >"$root/usr/share/man/man6/gumshade.6.gz"
install -m 644 packaging/debian/copyright "$root/usr/share/doc/gumshade/copyright"
install -m 644 README.md "$root/usr/share/doc/gumshade/README.md"
# A native package's changelog, dated by the last commit so the package is reproducible.
date=$(git log -1 --format=%cD 2>/dev/null || date -R)
printf 'gumshade (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
  "$version" "$version" "Gumshade developers <gumshade@users.noreply.github.com>" "$date" |
  gzip -9n >"$root/usr/share/doc/gumshade/changelog.gz"
find "$root" -type f -exec chmod 644 {} + -o -type d -exec chmod 755 {} +
chmod 755 "$root/usr/lib/games/gumshade/gumshade"

# What the program links (libc, libstdc++, libgcc), found by dpkg-shlibdeps, then the SDL
# family it binds by name.
scratch=$build/shlibdeps
rm -rf "$scratch" && mkdir -p "$scratch/debian/gumshade"
printf 'Source: gumshade\n\nPackage: gumshade\nArchitecture: any\n' >"$scratch/debian/control"
install -D "$root/usr/lib/games/gumshade/gumshade" "$scratch/debian/gumshade/usr/games/gumshade"
linked=$(cd "$scratch" && dpkg-shlibdeps -O debian/gumshade/usr/games/gumshade 2>warnings |
  sed -n 's/^shlibs:Depends=//p')
# It asks for a whole source tree it does not need here; anything else it says is shown.
grep -v "should already be installed" "$scratch/warnings" >&2 || true
[ -n "$linked" ] || { echo "dpkg-shlibdeps found no libraries"; exit 1; }
sdl="libsdl2-2.0-0, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, libsdl2-mixer-2.0-0"
size=$(du -sk --apparent-size "$root/usr" | cut -f1)

install -d "$root/DEBIAN"
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@SIZE@|$size|" \
  -e "s|@DEPENDS@|$linked, $sdl|" packaging/debian/control >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -printf '%P\n' | sort | sed 's|^|usr/|' | xargs md5sum) \
  >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s) \
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "Debian package: $deb"
