#!/usr/bin/env bash
# Start-up cost of the game beside a minimal SDL2 program (bench/minimal_sdl), under one virtual
# X display (Xvfb) that both share: the time from launch to the first presented frame, and the
# peak resident memory a few frames later. Each program runs RUNS times, alternately; the script
# prints every run and the medians, and the game's figures as multiples of the minimal program's
# (target: at most 1.5 each). The disk cache is warm after the first run of each (as for a player
# who has started the game before); the first run of each is left out of the medians.
#
# The game starts on SCENE ("MainMenu" or a race scene such as "Track1") under DRIVER: x11 (the
# Xvfb display), dummy or offscreen; SDL_VIDEODRIVER names the driver for both programs. The
# whole process's CPU (user + system) is printed beside the wall time to the first frame.
#
# With BEFORE=PROGRAM (another build of the game), each round also runs that program, and its
# medians are printed beside the game's.
#
# usage: bench/startup.sh [BUILD_DIR] [RUNS] [SCENE] [DRIVER]   (defaults: build/default 7 MainMenu x11)
set -euo pipefail
build=${1:-build/default}
runs=${2:-7}
scene=${3:-MainMenu}
driver=${4:-x11}
game="$build/gridrally"
minimal="$build/minimal_sdl"
for b in "$game" "$minimal"; do
  [ -x "$b" ] || { echo "startup: $b is missing; build the gridrally and minimal_sdl targets" >&2; exit 1; }
done
work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"

if [ "$driver" = x11 ]; then drv=(-u SDL_VIDEODRIVER); else drv=(SDL_VIDEODRIVER="$driver"); fi

# One run: prints "MS KIB CPU_MS" (wall time to the first frame, peak memory, and the CPU the
# whole process used until its first frame).
measure() {
  local out
  out=$(env -u WAYLAND_DISPLAY "${drv[@]}" DISPLAY=":$display" GR_QUIT_AFTER_FIRST_FRAME=1 \
        GR_LAUNCH_NS="$(date +%s%N)" "$@" 2>&1 >/dev/null | grep '^first frame presented' || true)
  [ -n "$out" ] || { echo "startup: no figure from $*" >&2; exit 1; }
  echo "$out" | sed -E 's/.*after ([0-9.]+) ms \(CPU ([0-9.]+) ms\); peak resident memory ([0-9]+) KiB.*/\1 \3 \2/'
}
median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

: >"$work/game"; : >"$work/minimal"; : >"$work/before"
before=${BEFORE:-}
for i in $(seq 0 "$runs"); do
  g=$(measure "$game" --scene "$scene" --store "$work/store.sqlite")
  m=$(measure "$minimal")
  b=""
  [ -z "$before" ] || b=$(measure "$before" --scene "$scene" --store "$work/store-before.sqlite")
  echo "run $i: game $g   minimal $m${b:+   before $b}   (first-frame ms, peak KiB, CPU ms)"
  if [ "$i" -gt 0 ]; then
    echo "$g" >>"$work/game"; echo "$m" >>"$work/minimal"; [ -z "$b" ] || echo "$b" >>"$work/before"
  fi
done
gm=$(cut -d' ' -f1 "$work/game" | median); gk=$(cut -d' ' -f2 "$work/game" | median)
mm=$(cut -d' ' -f1 "$work/minimal" | median); mk=$(cut -d' ' -f2 "$work/minimal" | median)
gc=$(cut -d' ' -f3 "$work/game" | median); mc=$(cut -d' ' -f3 "$work/minimal" | median)
echo "median of $runs runs, $scene under $driver:"
echo "  CPU:         game $gc ms, minimal $mc ms, ratio $(awk -v a="$gc" -v b="$mc" 'BEGIN{printf "%.2f", a/b}')"
echo "  first frame: game $gm ms, minimal $mm ms, ratio $(awk -v a="$gm" -v b="$mm" 'BEGIN{printf "%.2f", a/b}')"
echo "  peak memory: game $gk KiB, minimal $mk KiB, ratio $(awk -v a="$gk" -v b="$mk" 'BEGIN{printf "%.2f", a/b}')"
if [ -n "$before" ]; then
  bm=$(cut -d' ' -f1 "$work/before" | median); bk=$(cut -d' ' -f2 "$work/before" | median)
  bc=$(cut -d' ' -f3 "$work/before" | median)
  echo "  before:      CPU $bc ms, first frame $bm ms, peak memory $bk KiB, ratios" \
    "$(awk -v a="$bc" -v b="$mc" 'BEGIN{printf "%.2f", a/b}')" \
    "$(awk -v a="$bm" -v b="$mm" 'BEGIN{printf "%.2f", a/b}')" \
    "$(awk -v a="$bk" -v b="$mk" 'BEGIN{printf "%.2f", a/b}')"
fi
