# Sourced by the window benchmarks: starts a virtual X display (Xvfb) in $work, which the caller
# has made, and sets $display to its number; the display goes when the script ends. The server
# picks a free display number itself (-displayfd).
command -v Xvfb >/dev/null || { echo "bench: Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 1; }
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
display=$(head -n 1 "$work/display")
