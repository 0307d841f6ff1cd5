#!/usr/bin/env bash
# Idle CPU: the game sitting on its title at 60 FPS without vertical sync, against a bare SDL
# loop paced to the same rate (idle_bare_bench), each for SECONDS after a two-second warm-up,
# on the dummy video driver with the software renderer unless SDL_VIDEODRIVER and
# SDL_RENDER_DRIVER say otherwise (x11 and opengl under Xvfb, with DISPLAY set). CPU time comes
# from /proc (user + system, every thread); the figure is the share of one core.
#   usage: bench/idle_cpu.sh BUILD_DIR [SECONDS] [ROUNDS]
set -eu
build=$1 seconds=${2:-10} rounds=${3:-3}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
export SDL_AUDIODRIVER=dummy
tick=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game"
cp "$build/gumshade" "$work/game/"
cp -r "$build/assets" "$work/game/"
printf 'target_fps 1\nvsync 0\nwindow_scale 1\nmusic_volume 0\nsfx_volume 0\n' >"$work/game/assets/settings.qarn"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Share of a core the command takes over SECONDS, as a percentage.
measure() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  local a b
  a=$(cpu_ticks $pid)
  sleep "$seconds"
  b=$(cpu_ticks $pid)
  kill -TERM $pid 2>/dev/null
  wait $pid 2>/dev/null || true
  awk -v t=$((b - a)) -v hz="$tick" -v s="$seconds" 'BEGIN { printf "%.1f\n", 100 * t / hz / s }'
}

echo "round  bare %  title %  ratio"
for r in $(seq "$rounds"); do
  bare=$(measure "$build/bench/idle_bare_bench" $((seconds + 5)))
  title=$(measure "$work/game/gumshade")
  awk -v r="$r" -v b="$bare" -v t="$title" 'BEGIN { printf "%5d  %6.1f  %7.1f  %5.2f\n", r, b, t, t / b }'
done
