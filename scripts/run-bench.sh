#!/usr/bin/env bash
# Runs every benchmark program of a Release build, then the peer comparisons
# that need a second process (each script under bench/ that ends in .sh).
set -euo pipefail
build=${1:-build/release}
cd "$(dirname "$0")/.."
for prog in "$build"/bench/bench_*; do
  [ -x "$prog" ] || continue
  echo "== $(basename "$prog")"
  "$prog" --benchmark_counters_tabular=true
done
for script in bench/*.sh; do
  [ -e "$script" ] || continue
  echo "== $script"
  bash "$script" "$build"
done
