#!/bin/sh
# Plays tests/scripts/garage-window.txt in the window under Xvfb, in English and in French, and
# writes its screenshots into docs/screenshots/ (garage-*-en.png, garage-*-fr.png).
# Usage: scripts/garage-screenshots.sh [BUILD_DIR]   (default build/default)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/default}
out=$root/docs/screenshots
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sed 's/-en\.png/-fr.png/; s/OptionLanguage English/OptionLanguage French/' \
    "$root/tests/scripts/garage-window.txt" >"$tmp/garage-fr.txt"
cd "$out"
for script in "$root/tests/scripts/garage-window.txt" "$tmp/garage-fr.txt"; do
    xvfb-run -a -s "-screen 0 1280x720x24" "$build/gridrally" --script "$script"
done
