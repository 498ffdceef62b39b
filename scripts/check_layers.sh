#!/usr/bin/env bash
# Checks two rules of the source layout, and names every line that breaks one:
#   1. src/core knows nothing of the race modes: no include of src/modes;
#   2. stored keys are named through the key table (src/keys): no store call above the engine
#      spells a key as a string literal. The engine's own services (src/platform) keep their
#      keys to themselves and are not looked at.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
if grep -rnE '#include[[:space:]]+"modes/' src/core; then
  echo "check_layers: src/core includes src/modes (above)" >&2
  status=1
fi
store_call='\b(GetInt|SetInt|GetFloat|SetFloat|GetString|SetString|HasKey|DeleteKey|KindOf)\([[:space:]]*"'
if grep -rnE "$store_call" src --include='*.cpp' --include='*.hpp' \
     --exclude-dir=keys --exclude-dir=platform; then
  echo "check_layers: a stored key spelled by hand (above); name it through src/keys/key_table.hpp" >&2
  status=1
fi
exit $status
