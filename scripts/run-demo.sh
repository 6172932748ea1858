#!/usr/bin/env bash
# Runs the example scripts through the command-line client.
set -euo pipefail
build=${1:-build/release}
cd "$(dirname "$0")/.."
for script in examples/*.orv; do
  [ -e "$script" ] || continue
  echo "== $script"
  "$build/orvane" --echo -f "$script"
done
