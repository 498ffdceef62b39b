#!/usr/bin/env bash
# Two relay_peer processes find each other through the match list of a game service of their
# own (redis-server and gridrally-service on free loopback ports), each signed in with an
# account in a temporary data folder. The first finds no "Default" match, creates and hosts it;
# the second finds it and joins it. Each must see both players' replicated number and colour;
# the host, left alone, destroys its match at quit, and the service lists it no more.
#   two_processes.sh BUILD SOURCE
set -euo pipefail
build=$1
src=$2
source "$src/tests/service/service_processes.sh"
service_start "$build" "$(mktemp -d)"
work=$service_work

peer() {  # NAME COLOUR: one relay_peer (in place of the calling shell) with folders of its own
  mkdir -p "$work/$1"
  XDG_DATA_HOME="$work/$1" XDG_CONFIG_HOME="$work/$1" GRIDRALLY_SERVICE="$service" GRIDRALLY_PLAYER_NAME="$1" \
    exec timeout 30 "$build/relay_peer" --color "$2" --seconds 20 >"$work/$1.out" 2>"$work/$1.err"
}
show() {
  for f in host.out host.err join.out join.err service.log; do
    [ -f "$work/$f" ] && { echo "== $f" >&2; tail -30 "$work/$f" >&2; }
  done
  return 0
}
fail() { echo "$1" >&2; show; exit 1; }

peer host 200,40,10 &
hostpid=$!
service_pids+=("$hostpid")
service_wait 20 grep -q '^host match ' "$work/host.out" || fail "the first peer hosts no match"
read -r _ _ match address port < <(grep '^host match ' "$work/host.out")
[ "$address" = 127.0.0.1 ] || fail "the host is listed at $address"

(peer join 10,220,30) || fail "the joiner failed"
status=0
wait "$hostpid" || status=$?
[ "$status" -eq 0 ] || fail "the host failed ($status)"

expect() {
  grep -qx "$2" "$work/$1.out" || fail "$1 did not print: $2"
}
expect join "join match $match 127.0.0.1 $port"
for side in host join; do
  expect "$side" "player 1: number 1 colour 200 40 10"
  expect "$side" "player 2: number 2 colour 10 220 30"
done
expect host "matches left: 0"
# Both signed in as players of their own; the match is gone from the service's store too.
[ "$(redis-cli -p "$redis_port" GET gr:players:next)" = 2 ] || fail "the peers are not two players"
[ "$(redis-cli -p "$redis_port" ZCARD gr:matches)" = 0 ] || fail "the match is still advertised"
[ "$(redis-cli -p "$redis_port" EXISTS "gr:match:$match")" = 0 ] || fail "the match is still stored"
echo "two processes found their match through the service and exchanged the replicated fields"
