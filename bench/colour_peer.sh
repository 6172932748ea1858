#!/usr/bin/env bash
# Colour reduction beside its peer: the Python imaging library's fast octree
# quantize of the same 1920x1080 picture that bench_colour converts in
# BM_ConvertToPaletted8bit (quantize, then map every pixel).
# Usage: bench/colour_peer.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
[ -x "$build/bench/bench_colour" ] || exit 0
picture=$(mktemp --suffix=.ppm)
trap 'rm -f "$picture"' EXIT
"$build/bench/bench_colour" --picture="$picture"
"$build/bench/bench_colour" --benchmark_filter=ConvertToPaletted8bit --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true
/usr/bin/python3 "$(dirname "$0")/colour_pillow.py" "$picture"
