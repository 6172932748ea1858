#!/usr/bin/env bash
# Writes the reference pictures of drawn scenes and text anew, after a
# deliberate change of how things are drawn. Look at every picture in
# tests/draw/references before committing them.
# Usage: scripts/regenerate-draw-references.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build/debug}
cd "$(dirname "$0")/.."
cmake --build "$build" --target test_draw
ORVANE_SOURCE_DIR="$PWD" ORVANE_WRITE_REFERENCES=1 "$build/tests/test_draw" --gtest_filter='ReferencePictures.*'
ls -l tests/draw/references
