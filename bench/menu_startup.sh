#!/usr/bin/env bash
# Cold start of the game to its first rendered menu frame, beside the minimal SDL2 program
# (bench/minimal_sdl), under SDL's dummy video driver and under one Xvfb display, in one run. For
# each program and driver: the wall time from launch to the first presented frame and the CPU the
# process used until then (each program reports both), and the whole process's CPU time (user +
# system, from GNU time; both programs end ten frames after their first one). The game starts on its menu ("MainMenu", its default scene)
# with a fresh store each run, as on a first start. Runs alternate between the two programs; the
# first run of each is a warm-up left out of the medians. The ratios are the game's figures over
# the minimal program's (target: at most 1.5).
#
# usage: bench/menu_startup.sh [BUILD_DIR] [RUNS]     (defaults: build/default, 7)
set -euo pipefail
build=${1:-build/default}
runs=${2:-7}
game="$build/gridrally"
minimal="$build/minimal_sdl"
for b in "$game" "$minimal"; do
  [ -x "$b" ] || { echo "menu_startup: $b is missing; build gridrally and minimal_sdl" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "menu_startup: GNU time (/usr/bin/time) is missing" >&2; exit 1; }
work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# One run under a driver ("dummy" or "x11"): prints "WALL_MS FIRST_FRAME_CPU_MS WHOLE_CPU_MS".
measure() {
  local driver=$1; shift
  local env_args=(-u WAYLAND_DISPLAY)
  if [ "$driver" = dummy ]; then env_args+=(-u DISPLAY SDL_VIDEODRIVER=dummy); else
    env_args+=(SDL_VIDEODRIVER=x11 DISPLAY=":$display"); fi
  env_args+=(GR_QUIT_AFTER_FIRST_FRAME=1 SDL_AUDIODRIVER=dummy)
  rm -f "$work/store.sqlite"
  local out
  out=$(env "${env_args[@]}" GR_LAUNCH_NS="$(date +%s%N)" \
        /usr/bin/time -f "cpu %U %S" "$@" 2>&1 >/dev/null || true)
  local line wall first cpu
  line=$(echo "$out" | grep '^first frame presented' || true)
  wall=$(echo "$line" | sed -E 's/.*after ([0-9.]+) ms.*/\1/')
  first=$(echo "$line" | sed -E 's/.*\(CPU ([0-9.]+) ms\).*/\1/')
  cpu=$(echo "$out" | grep '^cpu ' | awk '{printf "%.1f", ($2 + $3) * 1000}')
  [ -n "$wall" ] && [ -n "$first" ] && [ -n "$cpu" ] ||
    { echo "menu_startup: no figure from $* ($driver): $out" >&2; exit 1; }
  echo "$wall $first $cpu"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }

for driver in dummy x11; do
  : >"$work/game"; : >"$work/minimal"
  for i in $(seq 0 "$runs"); do
    g=$(measure "$driver" "$game" --store "$work/store.sqlite")
    m=$(measure "$driver" "$minimal")
    read -r gw gf gc <<<"$g"; read -r mw mf mc <<<"$m"
    echo "$driver run $i: game wall $gw ms, cpu $gf ms to the first frame, $gc ms in all;" \
         "minimal wall $mw ms, cpu $mf ms, $mc ms"
    if [ "$i" -gt 0 ]; then echo "$g" >>"$work/game"; echo "$m" >>"$work/minimal"; fi
  done
  gw=$(cut -d' ' -f1 "$work/game" | median); gf=$(cut -d' ' -f2 "$work/game" | median)
  gc=$(cut -d' ' -f3 "$work/game" | median)
  mw=$(cut -d' ' -f1 "$work/minimal" | median); mf=$(cut -d' ' -f2 "$work/minimal" | median)
  mc=$(cut -d' ' -f3 "$work/minimal" | median)
  echo "$driver, median of $runs runs: wall game $gw ms, minimal $mw ms, ratio $(ratio "$gw" "$mw");" \
       "cpu to the first frame game $gf ms, minimal $mf ms, ratio $(ratio "$gf" "$mf");" \
       "whole-run cpu game $gc ms, minimal $mc ms, ratio $(ratio "$gc" "$mc")"
done
