#!/usr/bin/env bash
# Two games in two windows on one Xvfb display, joined through a redis-server and a
# gridrally-service of their own on free loopback ports; each plays its automation script.
# Their screenshots land in BUILD/screenshots.   service_duel.sh BUILD SOURCE
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work" --save "" --appendonly no \
  --daemonize no --logfile "$work/redis.log" &
pids+=($!)
for _ in $(seq 50); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done
redis-cli -p "$redis_port" HSET gr:settings VersionRequiredForMultiplayer 0.1.0 LastVersion 0.1.0 >/dev/null
"$build/gridrally-service" --listen 127.0.0.1:0 --redis "127.0.0.1:$redis_port" >"$work/service.out" 2>"$work/service.log" &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/service.out" 2>/dev/null && break; sleep 0.1; done
service=$(sed -n 's/.*listening on //p' "$work/service.out")
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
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
