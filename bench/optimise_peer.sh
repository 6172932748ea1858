#!/usr/bin/env bash
# Animation optimisation beside its peers, on the files bench_optimise writes:
#   gifsicle -O2 of the full-frame animation  vs  BM_ReadOptimiseWrite
#   ImageMagick -coalesce of our optimised GIF vs  BM_ReadUnOptimiseWrite
# Both peers read and write files, so they are set beside our read-to-bytes
# runs; BM_OptimiseAndWrite and BM_UnOptimise give the in-memory figures.
# Usage: bench/optimise_peer.sh BUILD_DIR
set -euo pipefail
build=${1:-build/release}
prog="$build/bench/bench_optimise"
[ -x "$prog" ] || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$prog" --animation="$work/full.gif" --optimised="$work/ours.gif"
"$prog" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_counters_tabular=true
/usr/bin/python3 - "$work" <<'PY'
import os, statistics, subprocess, sys, time
work = sys.argv[1]
full, ours = os.path.join(work, "full.gif"), os.path.join(work, "ours.gif")

def best(cmd, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000.0)
    return min(times), statistics.median(times)

out = os.path.join(work, "gifsicle.gif")
b, m = best(["/usr/bin/gifsicle", "-O2", full, "-o", out])
print(f"gifsicle -O2          best {b:8.1f} ms  median {m:8.1f} ms  "
      f"in {os.path.getsize(full)} bytes  out {os.path.getsize(out)} bytes  (ours {os.path.getsize(ours)} bytes)")
out = os.path.join(work, "coalesced.gif")
b, m = best(["/usr/bin/convert", ours, "-coalesce", out])
print(f"convert -coalesce     best {b:8.1f} ms  median {m:8.1f} ms  (of our optimised GIF)")
PY
