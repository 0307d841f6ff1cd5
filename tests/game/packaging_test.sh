#!/usr/bin/env bash
# The release as a player gets it: a fresh build of the game alone, `cmake --install` into a
# prefix (the portable folder, the desktop entry, the icons) and the cpack archive, unpacked and
# started headless from another folder. Also checks that the committed icons are what
# packaging/make_icon.py draws.
# Everything happens in a temporary folder: nothing lands in BUILD_DIR or the repository.
# usage: packaging_test.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C
source=$(cd "$2" && pwd)
fail() { echo "FAIL: $*"; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log.txt
step() { "$@" >>"$log" 2>&1 || { tail -n 40 "$log"; fail "$*"; }; }

# The repository's assets, as the release must carry them (the player's files never are there).
(cd "$source/assets" && find . -type f ! -name settings.qarn ! -name settings.qarn.tmp | sort) \
  >"$work/assets.txt"
[ -s "$work/assets.txt" ] || fail "no assets in $source/assets"

# Same files, byte for byte, and nothing else; no settings file, no error log.
check_portable() { # folder what
    local dir=$1 what=$2
    [[ -f $dir/gumshade && -x $dir/gumshade ]] || fail "$what: no executable gumshade"
    file -b "$dir/gumshade" | grep -q '^ELF ' || fail "$what: gumshade is not a program"
    cmp -s "$dir/README.md" "$source/README.md" || fail "$what: README.md missing or changed"
    [ -d "$dir/assets" ] || fail "$what: no assets folder"
    (cd "$dir/assets" && find . -type f | sort) >"$work/got.txt"
    diff "$work/assets.txt" "$work/got.txt" >"$work/diff.txt" ||
        fail "$what: assets differ from the repository's: $(tr '\n' ' ' <"$work/diff.txt")"
    while read -r f; do
        cmp -s "$source/assets/$f" "$dir/assets/$f" || fail "$what: assets/$f differs"
    done <"$work/assets.txt"
    [ ! -e "$dir/errors.txt" ] || fail "$what: holds an error log"
}

# Starts a portable folder's game from somewhere else for about two seconds: SDL turns the
# TERM into a quit request, so a clean run exits 0. The settings file must appear beside the
# executable, not in the working directory.
run_headless() { # folder what
    local dir=$1 what=$2 rc start
    mkdir -p "$work/elsewhere"
    start=$(date +%s%N)
    (cd "$work/elsewhere" &&
        timeout --preserve-status -k 10 -s TERM 2 "$dir/gumshade" >"$work/run.txt" 2>&1)
    rc=$?
    [ "$rc" = 0 ] || fail "$what: exit status $rc: $(tail -n 5 "$work/run.txt")"
    # It must have run until asked to stop, not given up at once.
    [ $(($(date +%s%N) - start)) -ge 1500000000 ] ||
        fail "$what: quit by itself: $(cat "$work/run.txt")"
    [ -s "$dir/assets/settings.qarn" ] || fail "$what: no settings file written beside the game"
    grep -q '^target_fps ' "$dir/assets/settings.qarn" ||
        fail "$what: settings file lacks target_fps"
    [ -z "$(ls -A "$work/elsewhere")" ] || fail "$what: wrote into the working directory"
}

# 1. A fresh build of the game alone, as the README's Packaging section does it. Run once so
#    that its own assets/ holds a settings file: the install must not pick it up.
build=$work/build
step cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGUMSHADE_TESTS=OFF \
    -DGUMSHADE_BENCH=OFF
step cmake --build "$build" -j"$(nproc)"
(cd "$work" && timeout -k 10 -s TERM 2 "$build/gumshade" >/dev/null 2>&1)
[ -f "$build/assets/settings.qarn" ] || fail "the build's own run wrote no settings file"

# 2. cmake --install into a prefix with a space in it (desktop entries must quote Exec).
prefix="$work/my games"
step cmake --install "$build" --prefix "$prefix"
check_portable "$prefix/gumshade" "install"
[ ! -e "$prefix/gumshade/assets/settings.qarn" ] ||
    fail "install: the build's settings file came along"

entry=$prefix/share/applications/gumshade.desktop
[ -f "$entry" ] || fail "install: no $entry"
desktop-file-validate "$entry" >"$work/validate.txt" 2>&1 ||
    fail "install: desktop entry invalid: $(cat "$work/validate.txt")"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Exec)" = "\"$prefix/gumshade/gumshade\"" ] || fail "install: Exec is $(key Exec)"
[ "$(key TryExec)" = "$prefix/gumshade/gumshade" ] || fail "install: TryExec is $(key TryExec)"
[ "$(key Path)" = "$prefix/gumshade" ] || fail "install: Path is $(key Path)"
[ "$(key Icon)" = gumshade ] || fail "install: Icon is $(key Icon)"
for size in 64 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/gumshade.png
    file -b "$icon" 2>/dev/null | grep -q "^PNG image data, $size x $size," ||
        fail "install: no ${size}x${size} PNG icon at $icon"
    cmp -s "$icon" "$source/packaging/icons/${size}x${size}/gumshade.png" ||
        fail "install: the ${size}x${size} icon is not the committed one"
done
run_headless "$prefix/gumshade" "install"

# 3. DESTDIR stages the files but stays out of the paths the desktop entry names.
step env DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/games --component desktop
staged=$work/stage/opt/games/share/applications/gumshade.desktop
grep -qx 'Exec="/opt/games/gumshade/gumshade"' "$staged" ||
    fail "DESTDIR leaked into the desktop entry: $(grep '^Exec=' "$staged")"

# 4. The archive: gumshade-<version>-linux-<arch>.tar.gz with the portable folder as its one top
#    folder, and nothing for the desktop (its paths depend on where the player unpacks).
step cpack --config "$build/CPackConfig.cmake" -B "$work/cpack"
version=$(sed -n 's/^project(gumshade VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
archive=$work/cpack/gumshade-$version-linux-$(uname -m).tar.gz
[ -f "$archive" ] || fail "no archive $archive: $(ls "$work/cpack")"
tar -tzf "$archive" | sed 's|^\./||' | cut -d/ -f1 | sort -u >"$work/top.txt"
[ "$(cat "$work/top.txt")" = gumshade ] || fail "archive top level: $(tr '\n' ' ' <"$work/top.txt")"
mkdir -p "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked" || fail "archive does not unpack"
check_portable "$work/unpacked/gumshade" "archive"
[ -z "$(find "$work/unpacked/gumshade" -name settings.qarn)" ] ||
    fail "archive: holds a settings file"
[ "$(ls -A "$work/unpacked/gumshade")" = "$(printf 'README.md\nassets\ngumshade')" ] ||
    fail "archive: unexpected files: $(ls -A "$work/unpacked/gumshade" | tr '\n' ' ')"
run_headless "$work/unpacked/gumshade" "archive"

# 5. The committed icons are what the script draws from the committed assets.
step /usr/bin/python3 "$source/packaging/make_icon.py" --out "$work/icons"
for size in 64 256; do
    cmp -s "$work/icons/${size}x${size}/gumshade.png" \
        "$source/packaging/icons/${size}x${size}/gumshade.png" ||
        fail "packaging/icons/${size}x${size}/gumshade.png is not what make_icon.py draws"
done
echo "packaging: ok"
