#!/usr/bin/env bash
# Runs the example scripts: *.orv through the command-line client, *.py
# through the Python binding. What they write goes to build/<config>/demo/.
set -euo pipefail
build=${1:-build/release}
cd "$(dirname "$0")/.."
out="$build/demo"
mkdir -p "$out"
for script in examples/*.orv; do
  [ -e "$script" ] || continue
  echo "== $script"
  "$build/orvane" --echo -f "$script"
done
for script in examples/*.py; do
  [ -e "$script" ] || continue
  echo "== $script"
  ORVANE_LIBRARY="$PWD/$build/liborvane.so" PYTHONPATH="$PWD/bindings/python" \
    /usr/bin/python3 "$script" "$out/$(basename "$script" .py).gif"
done
