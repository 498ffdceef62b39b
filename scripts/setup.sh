#!/usr/bin/env bash
# Installs the Debian packages that the game, its tests and its benchmarks need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libfreetype-dev libsdl2-mixer-dev fonts-dejavu-core libpng-dev
  libsqlite3-dev nlohmann-json3-dev
  libenet-dev
  libssl-dev libhiredis-dev redis-server openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxtst6
  clang-19 libclang-rt-19-dev lld-19
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available to install them:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
