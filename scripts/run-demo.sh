#!/usr/bin/env bash
# Runs the example scripts: *.orv through the command-line client, *.py
# through the Python binding. What they write goes to build/<config>/demo/.
set -euo pipefail
build=${1:-build/release}
cd "$(dirname "$0")/.."
out="$build/demo"
mkdir -p "$out"
client=$(readlink -f "$build/orvane")
# Scripts run in the demo folder, so whatever they write with > lands there.
for script in examples/*.orv; do
  [ -e "$script" ] || continue
  echo "== $script"
  (cd "$out" && "$client" --echo -f "$OLDPWD/$script")
done
for script in examples/*.py; do
  [ -e "$script" ] || continue
  echo "== $script"
  ORVANE_LIBRARY="$PWD/$build/liborvane.so" PYTHONPATH="$PWD/bindings/python" \
    /usr/bin/python3 "$script" "$out/$(basename "$script" .py).gif"
done
for gif in "$out"/*.gif; do
  [ -e "$gif" ] || continue
  echo "== orvane info $(basename "$gif")"
  "$client" info "$gif"
done
echo "demo pictures: $(readlink -f "$out")/"
