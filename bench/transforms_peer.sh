#!/usr/bin/env bash
# Resampling beside its peer: ResampleStretch with each kernel against the
# Python imaging library's resize of the same 640x480 picture to 320x240 and
# 1280x960, Triangle against BILINEAR and the wider kernels against BICUBIC.
# Ratios compare the best wall-clock runs of the same session (below 1.0: we
# are faster).
# Usage: bench/transforms_peer.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
prog="$build/bench/bench_transforms"
[ -x "$prog" ] || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" --picture="$work/picture.ppm"
"$prog" --benchmark_filter='BM_ResampleStretch/|BM_HalftoneStretch' --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/ours.json"
/usr/bin/python3 "$(dirname "$0")/transforms_pillow.py" "$work/picture.ppm" >"$work/peer.txt"
/usr/bin/python3 - "$work/ours.json" "$work/peer.txt" <<'PY'
import json
import sys

ours = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "min":
        ours[b["run_name"]] = (b["real_time"], b.get("label", ""))
peer = {}
for line in open(sys.argv[2]):
    name, size, _, best, _, median = line.split()
    peer[(name, size)] = float(best)
    print(line.rstrip())
names = {1: "Triangle", 2: "Hermite", 3: "Bell", 4: "B-Spline"}
for filt in range(1, 5):
    for width, size in ((320, "320x240"), (1280, "1280x960")):
        ms, _ = ours[f"BM_ResampleStretch/{filt}/{width}"]
        against = "PIL_BILINEAR" if filt == 1 else "PIL_BICUBIC"
        ratio = ms / peer[(against, size)]
        print(f"ResampleStretch {names[filt]:8s} {size:9s} best {ms:7.3f} ms  vs {against} "
              f"{peer[(against, size)]:7.3f} ms  ratio {ratio:.2f}")
for width, size in ((320, "320x240"), (1280, "1280x960")):
    ms, _ = ours[f"BM_HalftoneStretch/{width}"]
    print(f"HalftoneStretch          {size:9s} best {ms:7.3f} ms")
PY
