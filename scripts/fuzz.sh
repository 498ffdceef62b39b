#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang and runs each for SECONDS (default 60)
# from its committed corpus. New inputs go to a scratch folder; with --merge they are folded into
# the committed corpus (only those that add coverage, so it stays small).
#   scripts/fuzz.sh [SECONDS] [--merge] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
merge=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --merge) merge=1 ;;
    [0-9]*) seconds="$arg" ;;
    *) targets+=("$arg") ;;
  esac
done
scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 6
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for t in "${targets[@]}"; do
  corpus=tests/fuzz/corpus/$t
  mkdir -p "$corpus" "$scratch/$t"
  echo "== fuzz $t for ${seconds}s"
  build/fuzz/fuzz_"$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$scratch/$t-" "$scratch/$t" "$corpus" 2>&1 |
    grep -E "^#[0-9]+.*DONE|stat::|ERROR|SUMMARY|Test unit written" || true
  if ls "$scratch/$t"-crash-* "$scratch/$t"-leak-* "$scratch/$t"-timeout-* "$scratch/$t"-oom-* >/dev/null 2>&1; then
    mkdir -p build/fuzz/artifacts
    cp "$scratch/$t"-* build/fuzz/artifacts/
    echo "fuzz: $t failed; the input is kept in build/fuzz/artifacts/" >&2
    exit 1
  fi
  if [ "$merge" -eq 1 ]; then
    build/fuzz/fuzz_"$t" -merge=1 -max_len=65536 "$corpus" "$scratch/$t" >/dev/null 2>&1
  fi
done
