#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for SECONDS each, on a fresh seed
# corpus plus the kept regression inputs. Crashers land in BUILD_DIR/fuzz/.
set -euo pipefail
build=$(cd "${1:?usage: run-fuzz.sh BUILD_DIR SECONDS}" && pwd)
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="$build/fuzz/corpus"
# Leaks that are not ours (see the file); every other leak still fails a run.
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$corpus"
/usr/bin/python3 "$root/scripts/make-fuzz-seeds.py" "$corpus/seeds"
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$corpus/$name"
  regress="$root/tests/codec/regressions"
  echo "== $name for ${seconds}s"
  (cd "$build/fuzz" && "$target" -max_total_time="$seconds" -rss_limit_mb=3072 -timeout=10 \
     -max_len=65536 "$corpus/$name" "$corpus/seeds" $( [ -d "$regress" ] && echo "$regress" ))
done
