#!/usr/bin/env bash
# The typical request beside the Python imaging library making the same
# picture, with the ratios.
# Usage: bench/typical_request_peer.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
[ -x "$build/bench/bench_typical_request" ] || exit 0
results=$(mktemp --suffix=.json)
trap 'rm -f "$results"' EXIT
"$build/bench/bench_typical_request" --benchmark_repetitions=3 --benchmark_out="$results" \
  --benchmark_out_format=json >/dev/null
/usr/bin/python3 "$(dirname "$0")/typical_request_pillow.py" "$results"
