#!/usr/bin/env bash
# Builds the wheel with this build's library, installs it into a fresh
# virtual environment (with the system's site packages, for Pillow) and uses
# it there: the package and its library come from the environment only.
# Usage: wheel_test.sh SOURCE_DIR LIBRARY
set -euo pipefail
source=$1 library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "wheel test: $*" >&2; exit 1; }

(cd "$source" && ORVANE_WHEEL_LIBRARY="$library" /usr/bin/python3 -m build --no-isolation --wheel \
  --outdir "$work/dist" . >"$work/build.log" 2>&1) || { cat "$work/build.log"; fail "python3 -m build"; }
wheel=$(ls "$work"/dist/orvane-*.whl)
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --no-index --no-deps --quiet "$wheel" || fail "pip install $wheel"
cd "$work"  # not the source tree, so only the installed package can be imported
LD_PRELOAD="${PYTHON_PRELOAD:-}" ASAN_OPTIONS=detect_leaks=0 "$work/venv/bin/python" - "$work" <<'PY' || fail "using the wheel"
import io, os, sys
import orvane
venv = os.path.join(sys.argv[1], "venv")
assert orvane.__file__.startswith(venv), orvane.__file__
assert orvane._lib()._name.startswith(venv), orvane._lib()._name
assert os.path.exists(os.path.join(os.path.dirname(orvane.__file__), "__init__.pyi"))
from PIL import Image
with orvane.Gif() as g:
    g.AddFrame()
    g.FrameHandle[0] = orvane.from_pil(Image.new("RGB", (8, 6), (0, 128, 255)))
    picture = Image.open(io.BytesIO(g.GIFData))
    assert picture.size == (8, 6) and picture.convert("RGB").getpixel((3, 3)) == (0, 128, 255)
try:
    orvane.load_bitmap("/no/such/picture.png")
except FileNotFoundError as e:
    assert isinstance(e, orvane.OrvaneError)
else:
    raise AssertionError("a missing picture loaded")
PY
echo "wheel test: $(basename "$wheel") installed and used in a virtual environment"
