#!/usr/bin/env bash
# Installs the game into a scratch prefix, moves the tree, and checks that the program reads the
# tracks of its own tree (one track is removed there to tell them from the source tree's), that
# --assets DIR overrides that, and that a folder without tracks is refused.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/first" >/dev/null
test -x "$scratch/first/bin/gridrally"
test -f "$scratch/first/share/gridrally/tracks/Track1.json"
mv "$scratch/first" "$scratch/moved"
rm "$scratch/moved/share/gridrally/tracks/Track24.json"
printf 'load Track1\n' > "$scratch/one.txt"
printf 'load Track24\n' > "$scratch/last.txt"
bin="$scratch/moved/bin/gridrally"
"$bin" --headless --script "$scratch/one.txt"
if "$bin" --headless --script "$scratch/last.txt" 2>/dev/null; then
  echo "the installed program read tracks outside its own tree" >&2
  exit 1
fi
"$bin" --headless --assets "$(dirname "$0")/../../assets" --script "$scratch/last.txt"
mkdir "$scratch/empty"
if "$bin" --headless --assets "$scratch/empty" --script "$scratch/one.txt" 2>"$scratch/err"; then
  echo "a data folder without tracks was accepted" >&2
  exit 1
fi
grep -q "no tracks folder" "$scratch/err"
echo "install layout ok"
