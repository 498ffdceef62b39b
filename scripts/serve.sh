#!/usr/bin/env bash
# Starts a local game service: redis-server and one gridrally-service on loopback, in the
# foreground; Ctrl-C stops both. Then, in two other terminals:
#   GRIDRALLY_SERVICE=127.0.0.1:7420 GRIDRALLY_PLAYER_NAME=Ana build/default/gridrally
#   GRIDRALLY_SERVICE=127.0.0.1:7420 GRIDRALLY_PLAYER_NAME=Ben XDG_DATA_HOME=/tmp/ben build/default/gridrally
# (each game keeps its account in its data folder, so the second one needs its own).
#
#   scripts/serve.sh [--listen ADDR:PORT] [--redis-port N] [--data DIR] [daemon options...]
# Redis keeps its data (append-only file) in DIR, default ~/.local/share/gridrally-service.
# Every other option goes to gridrally-service (see gridrally-service --help), for example
# --tls-cert FILE --tls-key FILE (README.md, "Running a service for friends").
set -euo pipefail
cd "$(dirname "$0")/.."
listen=127.0.0.1:7420
redis_port=6390
data="${XDG_DATA_HOME:-$HOME/.local/share}/gridrally-service"
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --listen) listen="$2"; shift 2 ;;
    --redis-port) redis_port="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    *) extra+=("$1"); shift ;;
  esac
done
bin=build/default/gridrally-service
if [ ! -x "$bin" ]; then
  scripts/setup.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j 6 --target gridrally-service
fi
mkdir -p "$data"
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$data" --save "" --appendonly yes \
  --daemonize no --logfile "$data/redis.log" &
redis_pid=$!
trap 'kill "$redis_pid" 2>/dev/null; wait "$redis_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break
  sleep 0.1
done
# The remote settings start as the game's own file; edit them later with
#   redis-cli -p PORT HSET gr:settings KEY VALUE   (the games hear it within a second)
grep -E '^[A-Za-z]+=' assets/remote_settings.txt | while IFS='=' read -r key value; do
  redis-cli -p "$redis_port" HSETNX gr:settings "$key" "$value" >/dev/null
done
echo "serve: Redis on 127.0.0.1:$redis_port (data in $data)"
"$bin" --listen "$listen" --redis "127.0.0.1:$redis_port" "${extra[@]}"
