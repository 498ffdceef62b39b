#!/usr/bin/env bash
# Two processes on loopback: one hosts a relay match on a free port and prints where; the other
# joins that host straight away. Each must see both players' replicated number and colour: the
# joiner the host's (sent by the host) and its own (set by its command, sent back by the host),
# the host its client's (set by the client's command).
set -euo pipefail
peer="$1"
dir=$(mktemp -d)
hostpid=
cleanup() {
  if [ -n "$hostpid" ]; then kill "$hostpid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT

"$peer" host --port 0 --color 200,40,10 --seconds 20 >"$dir/host.out" 2>"$dir/host.err" &
hostpid=$!
for _ in $(seq 100); do
  grep -q '^match ' "$dir/host.out" && break
  sleep 0.1
done
read -r _ _ address port < <(grep '^match ' "$dir/host.out") || {
  echo "the host printed no match" >&2; cat "$dir/host.err" >&2; exit 1; }

"$peer" join "$address" "$port" --color 10,220,30 --seconds 20 >"$dir/join.out"
status=0
wait "$hostpid" || status=$?
hostpid=
if [ "$status" -ne 0 ]; then echo "the host failed" >&2; cat "$dir/host.err" >&2; exit 1; fi

expect() {
  grep -qx "$2" "$dir/$1.out" || { echo "$1 did not print: $2" >&2; cat "$dir/$1.out" >&2; exit 1; }
}
for side in host join; do
  expect "$side" "player 1: number 1 colour 200 40 10"
  expect "$side" "player 2: number 2 colour 10 220 30"
done
echo "two processes exchanged the replicated fields"
