#!/usr/bin/env bash
# Writes src/app/code-order.txt: the functions of the game that run when it starts and plays a
# race, in the order the linker is to place them (docs/architecture.md, "Linking"). The kernel
# maps a program's code into memory by whole blocks of pages around each page that runs, so code
# that runs, kept together, costs far fewer resident pages than the same code spread across the
# program among code that never runs.
#
# It runs the game under valgrind's callgrind, under SDL's dummy driver: the start to the menu,
# the start to the largest track, and a whole played race through the menu (bench/race-600.txt),
# and lists the game's own functions that ran, those of the menu first, then those of the race's
# start, then the rest. Run it after changes that move much code, on a build of build/default:
#
#   scripts/code_order.sh [BUILD_DIR]   (default build/default; needs valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
game="$build/gridrally"
[ -x "$game" ] || { echo "code_order: $game is missing; build it first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "code_order: needs valgrind (apt-get install valgrind)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grind() {  # NAME ARGS...: one callgrind run of the game
  local name=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy HOME="$work" \
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/$name.out" \
    "$game" "$@" --store "$work/$name.sqlite" >"$work/$name.log" 2>&1 ||
    { echo "code_order: the $name run failed:" >&2; tail -5 "$work/$name.log" >&2; exit 1; }
}
GR_QUIT_AFTER_FIRST_FRAME=1 grind menu --scene MainMenu &
GR_QUIT_AFTER_FIRST_FRAME=1 grind track --scene Track23 &
grind race --script bench/race-600.txt &
# Each run on its own line: a failed one then stops the script (set -e), the list untouched.
wait %1
wait %2
wait %3

python3 - "$work/menu.out" "$work/track.out" "$work/race.out" \
  >"$work/order" <<'EOF'
import re, sys
runs = sys.argv[1:]
seen = set()
for path in runs:
    objects, functions, obj, fn, cost = {}, {}, None, None, {}
    for line in open(path, errors="replace"):
        m = re.match(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if m:
            kind, key, name = m.groups()
            table = objects if kind.endswith("ob") else functions
            if name is not None:
                table[key] = name
            if kind == "ob":
                obj = table[key]
            elif kind == "fn":
                fn = table[key]
        elif line[:1].isdigit() or line[:1] in "+-*":
            if obj and obj.endswith("/gridrally") and fn:
                cost[fn] = cost.get(fn, 0) + 1
    # Callgrind marks recursion levels as NAME'2; "(below main)" and bare addresses are not
    # symbols the linker knows.
    for name in sorted(cost, key=lambda f: (-cost[f], f)):
        name = name.split("'")[0]
        if name.startswith("(") or name.startswith("0x") or name in seen:
            continue
        seen.add(name)
        print(name)
EOF
# An empty list (runs that never reached the game's code) would link without a word of warning.
[ -s "$work/order" ] || { echo "code_order: the runs named no function of the game" >&2; exit 1; }
mv "$work/order" src/app/code-order.txt
echo "code_order: $(wc -l <src/app/code-order.txt) functions in src/app/code-order.txt"
