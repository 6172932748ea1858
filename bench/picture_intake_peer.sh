#!/usr/bin/env bash
# PNG intake beside its peer: Pillow's open + fast octree quantize to 256
# colours of the same 1920x1080 photo PNG that bench_picture_intake turns
# into an 8-bit frame, and the ratio of the two best times. Both run on one
# thread, so CPU time compares them fairly on a busy machine too.
# Usage: bench/picture_intake_peer.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
[ -x "$build/bench/bench_picture_intake" ] || exit 0
picture=$(mktemp --suffix=.png)
report=$(mktemp --suffix=.json)
trap 'rm -f "$picture" "$report"' EXIT
"$build/bench/bench_picture_intake" --picture-png="$picture"
"$build/bench/bench_picture_intake" --benchmark_filter=PngPhotoTo8bitFrame \
  --benchmark_out="$report" --benchmark_out_format=json >/dev/null
ours=$(/usr/bin/python3 -c '
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
print(min(r["cpu_time"] for r in runs if r.get("run_type") == "iteration"))' "$report")
/usr/bin/python3 "$(dirname "$0")/picture_intake_pillow.py" "$picture" "$ours"
