#!/usr/bin/env bash
# Two games in two windows on one Xvfb display, joined through a redis-server and a
# gridrally-service of their own on free loopback ports; each plays its automation script.
# Their screenshots land in BUILD/screenshots.   service_duel.sh BUILD SOURCE
set -euo pipefail
build=$1
src=$2
source "$src/tests/service/service_processes.sh"
service_start "$build" "$(mktemp -d)"
work=$service_work
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
service_pids+=($!)
sleep 1
mkdir -p "$build/screenshots"
run() {  # NAME PLAYER SCRIPT
  mkdir -p "$work/$1"
  (cd "$build/screenshots" && DISPLAY=$display XDG_DATA_HOME="$work/$1" GRIDRALLY_SERVICE="$service" \
     GRIDRALLY_PLAYER_NAME="$2" ASAN_OPTIONS=detect_leaks=0 timeout 500 "$build/gridrally" \
     --script "$src/tests/scripts/$3") >"$work/$1.out" 2>&1
}
run first Ana service-duel-first.txt &
first=$!
sleep 3
status=0
run second Ben service-duel-second.txt || status=$?
wait "$first" || status=$?
if [ "$status" -ne 0 ] || [ -n "${SERVICE_DUEL_VERBOSE:-}" ]; then
  for f in first.out second.out service.log; do echo "== $f"; tail -40 "$work/$f"; done
fi
exit "$status"
