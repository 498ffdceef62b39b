# Sourced by the tests that need a game service of their own: starts a redis-server and one
# gridrally-service on free loopback ports, keeping their files in WORK, and stops them (and
# every process added to service_pids) at exit, also on failure. Every wait is bounded.
#   source service_processes.sh; service_start BUILD WORK   # sets $service (host:port), $redis_port
service_pids=()
service_work=
service_stop() {
  for p in "${service_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${service_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  service_pids=()
  if [ -n "$service_work" ]; then rm -rf "$service_work"; fi
}
trap service_stop EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
# Waits up to about SECONDS for COMMAND to succeed.   service_wait SECONDS COMMAND...
service_wait() {
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
service_start() {  # BUILD WORK
  local build=$1
  service_work=$2
  redis_port=$(free_port)
  redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$service_work" --save "" --appendonly no \
    --daemonize no --logfile "$service_work/redis.log" &
  service_pids+=($!)
  service_wait 5 redis-cli -p "$redis_port" ping || { echo "redis-server did not start" >&2; return 1; }
  redis-cli -p "$redis_port" HSET gr:settings VersionRequiredForMultiplayer 0.1.0 LastVersion 0.1.0 >/dev/null
  "$build/gridrally-service" --listen 127.0.0.1:0 --redis "127.0.0.1:$redis_port" \
    >"$service_work/service.out" 2>"$service_work/service.log" &
  service_pids+=($!)
  service_wait 5 grep -q listening "$service_work/service.out" || {
    echo "gridrally-service did not start" >&2; cat "$service_work/service.log" >&2; return 1; }
  service=$(sed -n 's/.*listening on //p' "$service_work/service.out")
}
