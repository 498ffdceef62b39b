#!/usr/bin/env bash
# Sets everything up, builds the game and runs every test, in the normal build and under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in default sanitize; do
  echo "== $preset build"
  scripts/build.sh "$preset"
  echo "== $preset tests"
  ctest --preset "$preset"
done
# CI also runs every fuzz target for a minute from its committed corpus (scripts/fuzz.sh).
if [ "${CI:-}" = "true" ]; then
  echo "== fuzz"
  scripts/fuzz.sh 60
fi
