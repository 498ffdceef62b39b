#!/usr/bin/env bash
# The window's cost beside bench/minimal_sdl, run side by side in alternating pairs under one
# video driver: whole-process CPU (user + system) and wall time, and peak resident memory at the
# end of the run, medians of RUNS pairs (after one warm-up pair).
#   race600  600 frames of a played race on Track1 (bench/race-600.txt), every frame that
#            changed painted, against 600 frames of the minimal program
#   idle23   600 frames of Track23 (the largest track) waiting at its start
#   wait     the race scene (Track1) left waiting for 10 s in the window: CPU only
#   turn     (x11 only: it needs a tap) Track1 started with a tap, then, once the opening zoom
#            has ended, a turn left waiting for 10 s with its clock running: CPU only
# Under x11 the minimal program runs twice in each pair: with SDL's default renderer there (GL,
# on Mesa's software rasteriser under Xvfb), as "minimal", and with SDL's software renderer on
# the window's surface, the one the game picks there, as "minimal_sw".
# usage: bench/window_race.sh [BUILD_DIR] [RUNS] [DRIVERS...]   (defaults: build/default 5 x11 dummy)
set -euo pipefail
build=${1:-build/default}; runs=${2:-5}; shift 2 || true
drivers=("$@"); [ ${#drivers[@]} -gt 0 ] || drivers=(x11 dummy)
here=$(cd "$(dirname "$0")" && pwd)
# GAME=path measures another build of the game (an older one, for a before-and-after figure);
# ONLY="race600 wait" picks the measures. BEFORE=path also runs that build in each round of
# race600 and idle23, after the game, and prints its medians beside the game's.
game=${GAME:-$build/gridrally}; minimal="$build/minimal_sdl"; before=${BEFORE:-}
only=${ONLY:-race600 idle23 wait turn}
work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"

# The environment of a run under a driver (x11 is the Xvfb display).
driver_env() {
  if [ "$1" = x11 ]; then echo "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:$display HOME=$work"
  else echo "-u WAYLAND_DISPLAY SDL_VIDEODRIVER=$1 DISPLAY=:$display HOME=$work"; fi
}

# One run under driver $1: prints "CPU_S WALL_S KIB".
run() {
  local driver=$1; shift
  local envs; envs=($(driver_env "$driver") GR_PRINT_PEAK_MEMORY=1)
  local t0 t1 out
  t0=$(date +%s%N)
  out=$( { /usr/bin/env "${envs[@]}" bash -c 'TIMEFORMAT="%U %S"; time "$@" >/dev/null 2>"$0"' "$work/err" "$@"; } 2>&1 )
  t1=$(date +%s%N)
  local kib; kib=$(grep -o 'peak resident memory [0-9]*' "$work/err" | grep -o '[0-9]*$' | tail -1)
  echo "$out" | awk -v w=$(( (t1 - t0) / 1000000 )) -v k="${kib:-0}" '{printf "%.2f %.2f %s\n", $1 + $2, w / 1000, k}'
}
median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", (b > 0 ? a / b : 0)}'; }

# The process's CPU over 10 s, in % of one core.
cpu10() {
  local a b; a=$(awk '{print $14 + $15}' /proc/$1/stat); sleep 10; b=$(awk '{print $14 + $15}' /proc/$1/stat)
  awk -v a="$a" -v b="$b" -v hz="$(getconf CLK_TCK)" 'BEGIN{printf "%.2f", (b - a) / hz / 10 * 100}'
}

for driver in "${drivers[@]}"; do
  for what in race600 idle23; do
    case " $only " in *" $what "*) ;; *) continue ;; esac
    : >"$work/g"; : >"$work/m"; : >"$work/s"; : >"$work/b"
    play() {  # PROGRAM: one run of the measure
      if [ $what = race600 ]; then
        run "$driver" "$1" --script "$here/race-600.txt" --store "$work/s.sqlite"
      else
        run "$driver" "$1" --scene Track23 --frames 600 --store "$work/s.sqlite"
      fi
    }
    for i in $(seq 0 "$runs"); do
      g=$(play "$game")
      [ -n "$before" ] && b=$(play "$before")
      m=$(run "$driver" env GR_FRAMES=600 "$minimal")
      [ "$driver" = x11 ] && s=$(run "$driver" env GR_FRAMES=600 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 "$minimal")
      [ "$i" -gt 0 ] && { echo "$g" >>"$work/g"; echo "$m" >>"$work/m"; [ "$driver" = x11 ] && echo "$s" >>"$work/s"; [ -n "$before" ] && echo "$b" >>"$work/b"; }
    done
    for col in 1 2 3; do
      gv=$(cut -d' ' -f$col "$work/g" | median); mv=$(cut -d' ' -f$col "$work/m" | median)
      name=$(echo "cpu_s wall_s peak_kib" | cut -d' ' -f$col)
      line="$driver $what $name: game $gv minimal $mv ratio $(ratio "$gv" "$mv")"
      if [ "$driver" = x11 ]; then
        sv=$(cut -d' ' -f$col "$work/s" | median)
        line="$line minimal_sw $sv ratio $(ratio "$gv" "$sv")"
      fi
      if [ -n "$before" ]; then
        bv=$(cut -d' ' -f$col "$work/b" | median)
        line="$line before $bv ratio $(ratio "$bv" "$mv")"
      fi
      echo "$line"
    done
  done
  envs=($(driver_env "$driver"))
  case " $only " in *" wait "*)
    # Left waiting: the race scene's CPU over 10 s, after 2 s to settle.
    /usr/bin/env "${envs[@]}" "$game" --scene Track1 --store "$work/s.sqlite" 2>/dev/null &
    pid=$!; sleep 2
    echo "$driver wait: $(cpu10 $pid)% of one core over 10 s"
    kill $pid; wait $pid 2>/dev/null || true ;;
  esac
  case " $only " in *" turn "*)
    [ "$driver" = x11 ] || continue
    # A turn: the race as the menu starts it (racing, the first vehicle), started with a tap in
    # the middle of the view; measured from 8 s on, once the opening zoom has ended.
    printf 'set-string Gamemode Racing\nset-int VehicleNumber 1\nframes 2\n' >"$work/turn.txt"
    rm -f "$work/turn.sqlite"
    HOME=$work "$game" --headless --script "$work/turn.txt" --store "$work/turn.sqlite" >/dev/null
    /usr/bin/env "${envs[@]}" "$game" --scene Track1 --store "$work/turn.sqlite" 2>/dev/null &
    pid=$!; sleep 2
    DISPLAY=:$display python3 "$here/x_tap.py" 640 360; sleep 8
    echo "$driver turn: $(cpu10 $pid)% of one core over 10 s"
    kill $pid; wait $pid 2>/dev/null || true ;;
  esac
done
